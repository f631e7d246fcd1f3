#include "domotics/DomoticsScreens.h"

#include "domotics/mcDomotique.h"
#include "domotics/mcFUTRONIX.h"
#include "shell/Application.h"

namespace pupitre {

void registerDomoticsScreens(Application& app) {
    app.screenMakers["clipDomotique"] = [](Application& a) { return std::make_unique<mcDomotique>(a); };
    app.screenMakers["clipFUTRONIX"] = [](Application& a) { return std::make_unique<mcFUTRONIX>(a); };
}

} // namespace pupitre
