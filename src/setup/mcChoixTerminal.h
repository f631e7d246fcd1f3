#pragma once

#include "platform/Alive.h"
#include "setup/SetupScreen.h"
#include "shell/Globals.h"

namespace pupitre {

struct ServiceAnswer;

// The terminal screen: which declared tablet this device is.
class mcChoixTerminal : public SetupScreen {
public:
    explicit mcChoixTerminal(ScreenContext& app);

    void LockOnDevice(std::size_t position);
    XmlDocument ListeTerminaux;

private:
    void terminalsReceived(const ServiceAnswer& answer);
    Alive alive_;
};

} // namespace pupitre
