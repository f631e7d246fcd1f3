#pragma once

#include "platform/Alive.h"
#include "platform/Timer.h"
#include "platform/display/TextFormat.h"
#include "setup/SetupScreen.h"
#include "shell/Globals.h"
#include "shell/RootViews.h"

namespace pupitre {

namespace display {
class TextField;
}
class OutlinedButton;
struct ServiceAnswer;

// The sign-in screen: member key, user name and password, then the member's profile.
class mcConnexion : public SetupScreen, public SignInView {
public:
    // How long the protected store may take to keep the password before it counts as refused.
    static constexpr int StoreTimeoutMs = 60'000;

    explicit mcConnexion(ScreenContext& app);

    void initEcranConnexion() override;
    void connexion();

    display::TextField* TxtKMembre;
    display::TextField* TxtPseudo;
    display::TextField* TxtMDP;
    OutlinedButton* BtnAnnuler;

private:
    display::TextField* label(const std::string& name, double y);
    display::TextField* input(const std::string& name, double y, display::Align align);
    void showCancel();
    void profileReceived(const ServiceAnswer& answer, const std::string& typedPassword);
    void passwordStored(const XmlDocument& profile, const std::string& typedPassword, bool kept);

    display::TextField* LblKMembre;
    display::TextField* LblPseudo;
    display::TextField* LblMDP;
    display::TextField* LblConseil;
    OutlinedButton* mcConnexion_;
    Timer storeTimeout_;
    Alive alive_;
};

} // namespace pupitre
