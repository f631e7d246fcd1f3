#include "setup/mcConnexion.h"

#include "platform/display/Stage.h"
#include "platform/display/TextInput.h"
#include "setup/OutlinedButton.h"
#include "shell/AnswerTriage.h"
#include "shell/ScreenContext.h"
#include "shell/TextFieldOptions.h"
#include "shell/mcMessage.h"
#include "shell/specificDevice.h"

namespace pupitre {

using namespace display;

namespace {
constexpr double LabelX = 250, InputX = 560, InputWidth = 470, RowHeight = 40;
constexpr double ButtonY = 500, ButtonGap = 24;
}

mcConnexion::mcConnexion(ScreenContext& app) : SetupScreen("clipConnexion", app) {
    LblKMembre = label("LblKMembre", 150);
    // All three fields read from the left, where the caret waits in an empty one.
    TxtKMembre = input("TxtKMembre", 150, Align::Left);
    LblPseudo = label("LblPseudo", 214);
    TxtPseudo = input("TxtPseudo", 214, Align::Left);
    LblMDP = label("LblMDP", 278);
    TxtMDP = input("TxtMDP", 278, Align::Left);
    TxtMDP->setMasked(true);
    LblConseil = addTextField(*this, {.name = "LblConseil",
                                      .format = {.size = 17, .color = 0xB8C2D0, .align = Align::Center},
                                      .x = 250,
                                      .y = 352,
                                      .width = 780,
                                      .height = 120,
                                      .multiline = true,
                                      .passive = true});
    mcConnexion_ = add<OutlinedButton>("mcConnexion", "");
    mcConnexion_->setPosition((specificDevice::iWidthDevice - OutlinedButton::Width) / 2, ButtonY);
    BtnAnnuler = add<OutlinedButton>("BtnAnnuler", "");
    BtnAnnuler->setVisible(false);
}

TextField* mcConnexion::label(const std::string& name, double y) {
    return addTextField(*this, {.name = name,
                                .format = {.size = 22, .color = 0xFFFFFF, .align = Align::Right},
                                .x = LabelX,
                                .y = y + 6,
                                .width = InputX - LabelX - 20,
                                .height = RowHeight,
                                .passive = true});
}

TextField* mcConnexion::input(const std::string& name, double y, Align align) {
    auto* field = add<TextInput>(name);
    TextFormat format;
    format.font = "Arial";
    format.size = 20;
    format.color = 0x000000;
    format.align = align;
    field->setFormat(format);
    field->setSize(InputWidth, RowHeight);
    field->setPosition(InputX, y);
    field->setMaxLength(64);
    return field;
}

void mcConnexion::initEcranConnexion() {
    // French sets a space before the colon, English does not.
    const std::string colon = app_.texts.curLangue() == "en" ? ":" : " :";
    LblKMembre->setTextContent(app_.texts.getMsg("fTxtKMembre") + colon);
    LblPseudo->setTextContent(app_.texts.getMsg("fTxtPseudo") + colon);
    LblMDP->setTextContent(app_.texts.getMsg("fTxtMDP") + colon);
    LblConseil->setRichText(specificDevice::getMsg(app_.texts, "MsgConseil"));
    mcConnexion_->setCaption(app_.texts.getMsg("fTxtConnexion"));
    TxtKMembre->setTextContent(app_.session.KMembre());
    TxtPseudo->setTextContent(app_.session.Pseudo());
    TxtMDP->setTextContent(app_.session.MDP());
    mcConnexion_->setOnRelease([this] { connexion(); });
    showCancel();
    // The keyboard is ready for the first field; Enter in the last one signs in.
    TxtMDP->setOnEnter([this] { connexion(); });
    if (Stage* s = stage()) s->setFocus(TxtKMembre);
    offAll(EventType::Release);
    // A finger lifted anywhere on the screen undims the button.
    on(EventType::Release, [this](Event&) {
        mcConnexion_->setAlpha(1);
        BtnAnnuler->setAlpha(1);
    });
}

// With a configuration held, the user who came to sign in again may go back instead: the
// button beside the sign-in, or Escape.
void mcConnexion::showCancel() {
    Navigation& navigation = app_.navigation;
    const bool held = navigation.holdsConfiguration();
    BtnAnnuler->setVisible(held);
    setOnEscape(held ? std::function<void()>([&navigation] { navigation.cancelSignIn(); }) : nullptr);
    const double centre = specificDevice::iWidthDevice / 2;
    if (!held) {
        mcConnexion_->setPosition(centre - OutlinedButton::Width / 2, ButtonY);
        return;
    }
    BtnAnnuler->setCaption(app_.texts.getMsg("fTxtAnnuler"));
    BtnAnnuler->setOnRelease([&navigation] { navigation.cancelSignIn(); });
    BtnAnnuler->setPosition(centre - ButtonGap / 2 - OutlinedButton::Width, ButtonY);
    mcConnexion_->setPosition(centre + ButtonGap / 2, ButtonY);
}

void mcConnexion::connexion() {
    app_.session.setKMembre(TxtKMembre->textContent());
    app_.session.setPseudo(TxtPseudo->textContent());
    app_.session.setMDP(TxtMDP->textContent());
    // Until the answer and the protected store have spoken (a keyring may first ask its own
    // password), the button says the sign-in is under way.
    mcConnexion_->setCaption(app_.texts.getMsg("fTxtConnexionDotDotDot"));
    ServiceRequests::Request request{.endpoint = "Membre.php",
                                     .command = "getInfo",
                                     .base = ServiceRequests::Base::SiteDistant,
                                     .identity = ServiceRequests::Identity::MemberOnly};
    std::string typed = app_.session.MDP();
    app_.requests.send(request, alive_.wrap([this, typed](const ServiceAnswer& answer) { profileReceived(answer, typed); }));
}

void mcConnexion::profileReceived(const ServiceAnswer& answer, const std::string& typedPassword) {
    if (!usableAnswer(app_, answer)) {
        // The button no longer says the sign-in is under way; a refused password is not kept
        // for the next attempt (the member key and the user name are).
        mcConnexion_->setCaption(app_.texts.getMsg("fTxtConnexion"));
        if (answer.ok && answer.hasMsg()) {
            app_.session.setMDP({});
            TxtMDP->setTextContent("");
        }
        return;
    }
    XmlDocument profile = answer.document;
    std::string member = answer.root().child("KMembre") ? answer.root().child_value("KMembre") : app_.session.KMembre();
    // The password goes to the protected store, the profile to "profil.xml" without it; then the
    // profile is read as on a stored start. A store that does not answer in time counts as one
    // that refused.
    auto settled = std::make_shared<bool>(false);
    auto settle = [this, profile, typedPassword, settled](bool kept) {
        if (*settled) return;
        *settled = true;
        passwordStored(profile, typedPassword, kept);
    };
    storeTimeout_ = app_.platform.loop().singleShot(StoreTimeoutMs, alive_.wrap([settle] { settle(false); }));
    app_.platform.secureStore().put(app_.session.passwordEntry(member), typedPassword,
                                    alive_.wrap([this, settle](bool ok) {
                                        storeTimeout_.stop();
                                        settle(ok);
                                    }));
}

void mcConnexion::passwordStored(const XmlDocument& profile, const std::string& typedPassword, bool kept) {
    ScreenContext& app = app_;
    app.session.writeProfile(profile->document_element());
    auto stored = std::make_shared<pugi::xml_document>();
    stored->append_copy(profile->document_element()).remove_child("MDP");
    app.session.lectureProfil(stored->document_element(), [&app, stored, typedPassword, kept](const ProfileAddresses& a) {
        app.session.setMDP(typedPassword);
        app.applyProfileAddresses(a);
        if (kept) {
            app.navigation.gotoEtat(RootState::ChoixTerminal);
            return;
        }
        // Signed in for this run, but the next start will not know the password: say so before
        // going on.
        app.messages->afficherMessage(app.texts.getMsg("MsgMDPNonMemorise"), false, RootState::ChoixTerminal);
    });
}

} // namespace pupitre
