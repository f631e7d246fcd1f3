#pragma once

#include "platform/Alive.h"
#include "setup/SetupScreen.h"

namespace pupitre {

class OutlinedButton;
struct ServiceAnswer;

// The room screen: lock the terminal onto one room, or leave all rooms open.
class mcChoixSalle : public SetupScreen {
public:
    explicit mcChoixSalle(ScreenContext& app);

    void LockOnRoom(const std::string& key, const std::string& label);
    void choixMultiRoom();

    OutlinedButton* BtnMultiRoom;

private:
    void roomsReceived(const ServiceAnswer& answer);
    Alive alive_;
};

} // namespace pupitre
