#include "remote/RemoteScreens.h"

#include "shell/Application.h"

namespace pupitre {

void registerRemoteScreens(Application&) {}

} // namespace pupitre
