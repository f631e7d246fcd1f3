#include "shell/Globals.h"

#include "platform/NumberText.h"
#include "platform/UrlText.h"
#include "shell/specificDevice.h"

#include <sstream>

namespace pupitre {

Globals::Globals(Platform& platform, std::string serviceBase)
    : platform_(platform), siteDistant_(std::move(serviceBase)), siteLocal_(platform.storage().location()) {}

// Terminal settings.

bool Globals::hasSetting(const char* element) const {
    return TerminalXML_ && TerminalXML_->document_element().child(element);
}

std::string Globals::setting(const char* element, const char* withoutDocument) const {
    if (!TerminalXML_ || !TerminalXML_->document_element()) return withoutDocument;
    return TerminalXML_->document_element().child(element).text().get();
}

bool Globals::flag(const char* element, bool withoutDocument, bool whenMissing) const {
    if (!TerminalXML_ || !TerminalXML_->document_element()) return withoutDocument;
    if (!hasSetting(element)) return whenMissing;
    return setting(element, "") == "1";
}


std::string Globals::KTerminal() const { return setting("KElement", "1"); }
std::string Globals::curSkin() const { return setting("KSkin", ""); }
double Globals::ButtonScale() const {
    // A value out of range reads as no terminal setting at all.
    if (!TerminalXML_ || !TerminalXML_->document_element()) return 1;
    return NumberText::decimalOr(setting("ButtonScale", ""), 100) / 100;
}
double Globals::CompteurAccueil() const {
    if (!TerminalXML_ || !TerminalXML_->document_element()) return -1;
    return NumberText::decimalOr(setting("CptAccueil", ""), -1);
}
std::string Globals::AfficherDate() const { return setting("AffDate", "0"); }
std::string Globals::AfficherHeure() const { return setting("AffHeure", "0"); }
std::string Globals::MenuAV() const { return setting("MenuAV", ""); }
std::string Globals::MenuDom() const { return setting("MenuDom", ""); }
std::string Globals::masquerTU3() const { return setting("MasquerTU3", "0"); }
std::string Globals::ActiverFondPerso() const { return setting("ActiverPersoSkin", "0"); }
std::string Globals::TxtColorOff() const { return setting("TxtColorOFF", "Dft"); }
std::string Globals::TxtColorOn() const { return setting("TxtColorON", "Dft"); }
bool Globals::MasquerContour() const { return flag("MasquerContour", false, false); }
bool Globals::MasquerPuces() const { return flag("MasquerPuces", false, false); }
bool Globals::MasquerBtnActivite() const { return flag("MasquerBtnActivite", false, false); }
bool Globals::ActiviteAuto() const { return flag("ActiviteAuto", true, false); }
bool Globals::PosActiviteAuto() const { return flag("PosActiviteAuto", true, true); }
bool Globals::PosManuelAction() const { return flag("PosManuelAction", false, false); }
bool Globals::VibreStandard() const { return flag("VbrStd", false, false); }
bool Globals::VibreAvancee() const { return flag("VbrAvance", false, false); }
bool Globals::AfficherSalle() const { return flag("AffSalle", true, false); }
bool Globals::MasquerLogo() const { return flag("MasqLogo", false, false); }
bool Globals::Gestuelle() const { return flag("Gestuelle", true, false); }
std::string Globals::PINVerrou() const { return setting("PINVerrou", ""); }
int Globals::DureeDeverrou() const {
    double minutes = NumberText::decimalOr(setting("DureeDeverrou", ""), 0);
    return minutes >= 1 ? int(minutes) : DureeDeverrouDefaut;
}
int Globals::AppuiLong() const {
    double ms = NumberText::decimalOr(setting("AppuiLong", ""), 0);
    return ms >= 100 && ms <= 60000 ? int(ms) : AppuiLongDefaut;
}
double Globals::DelaiVeille() const {
    double minutes = NumberText::decimalOr(setting("DelaiVeille", ""), 0);
    return minutes > 0 ? minutes : 0;
}

// Local store.

bool Globals::existeFichier(const std::string& name) const { return platform_.storage().exists(name); }

void Globals::ecritureFichier(const std::string& name, const pugi::xml_document& document) {
    std::ostringstream out;
    document.save(out, "  ", pugi::format_default | pugi::format_no_declaration, pugi::encoding_utf8);
    std::string text = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n" + out.str();
    if (!platform_.storage().write(name, text)) ecritureLogs("local store: cannot write " + name);
}

XmlDocument Globals::lectureFichier(const std::string& name) const {
    auto bytes = platform_.storage().read(name);
    if (!bytes) return nullptr;
    auto doc = std::make_shared<pugi::xml_document>();
    if (!doc->load_buffer(bytes->data(), bytes->size(), pugi::parse_default, pugi::encoding_utf8)) return nullptr;
    return doc;
}

void Globals::ecritureLogs(const std::string& text) { platform_.storage().append("traces.log", text + "\n\r"); }

// Catalogue and identity.

std::string Globals::getMsg(const std::string& key) const {
    if (!fluxMsgXML_) return {};
    for (pugi::xml_node msg : fluxMsgXML_->document_element().children("Msg"))
        if (key == msg.attribute("nom").value() && curLangue_ == msg.attribute("langue").value())
            return msg.text().get();
    return {};
}

RequestIdentity Globals::requestIdentity() const {
    return RequestIdentity{.localMode = CfgLocale_ == "1",
                           .currentBase = siteURL_,
                           .remoteBase = siteDistant_,
                           .memberKey = KMembre_,
                           .userName = Pseudo_,
                           .password = MDP_,
                           .skin = curSkin(),
                           .fullIdentity = getURLMembreIdent()};
}

std::string Globals::getURLMembreIdent() const {
    // Values are percent-encoded: a typed user name or password cannot add or change a key.
    auto v = [](const std::string& value) { return UrlText::encodeComponent(value); };
    return "&KMembre=" + v(KMembre_) + "&Pseudo=" + v(Pseudo_) + "&MDP=" + v(MDP_) + "&Langue=" + v(curLangue_) +
           "&KSalle=" + v(KSalle_) + "&KSkin=" + v(curSkin()) + "&KTerminal=" + v(KTerminal());
}

int Globals::getMsgDelai() { return int(3600 + (36000 - 3600) * platform_.loop().random()); }

// Profile.

std::string Globals::passwordEntry(const std::string& member) const {
    return "pupitre.member.password " + member + " " + siteDistant_ + " " + platform_.storage().location();
}

std::string Globals::gatewayPasswordEntry(const std::string& member) const {
    return "pupitre.member.gateway.password " + member + " " + siteDistant_ + " " + platform_.storage().location();
}

void Globals::lectureProfil(const pugi::xml_node& profile, std::function<void(const ProfileAddresses&)> done) {
    auto text = [&](const char* name) { return std::string(profile.child(name).text().get()); };
    // A port out of range is no port (0), as an absent one.
    auto number = [&](const char* name) { return NumberText::integerOr(text(name), 0, 65535, 0); };
    KMembre_ = text("KMembre");
    Pseudo_ = text("Pseudo");
    // A profile that names no language keeps the one chosen on the language screen.
    if (!text("Langue").empty()) curLangue_ = text("Langue");
    KSalle_ = "1";
    ProfileAddresses addresses{.ServeurOWNIP = text("ServeurOWNIP"),
                               .ServeurOWNPort = number("ServeurOWNPort"),
                               .ZIBASEIP = text("ZIBASEIP"),
                               .USBUIRT_IP = text("USBUIRT_IP"),
                               .USBUIRT_Port = number("USBUIRT_Port"),
                               .EvntGhstIP = text("EvntGhstIP"),
                               .EvntGhstPort = number("EvntGhstPort")};
    bool olderForm = bool(profile.child("MDP"));
    std::string storedInProfile = text("MDP");
    auto copy = std::make_shared<pugi::xml_document>();
    copy->append_copy(profile);
    keepGatewayPassword(profile, [=, this](bool gatewayKept) {
        platform_.secureStore().get(passwordEntry(KMembre_), alive_.wrap([=, this](std::optional<std::string> secret) {
            if (secret) {
                MDP_ = *secret;
                if (gatewayKept) rewriteProfile(copy, false, true);
            } else {
                MDP_ = storedInProfile;
                if (olderForm) migratePassword(copy, gatewayKept);
                else if (gatewayKept) rewriteProfile(copy, false, true);
            }
            if (done) done(addresses);
        }));
    });
}

void Globals::migratePassword(const XmlDocument& profile, bool gatewayKept) {
    // The profile file loses a password only once the protected store holds it.
    platform_.secureStore().put(passwordEntry(KMembre_), MDP_, alive_.wrap([this, profile, gatewayKept](bool ok) {
        if (ok || gatewayKept) rewriteProfile(profile, ok, gatewayKept);
    }));
}

void Globals::keepGatewayPassword(const pugi::xml_node& profile, std::function<void(bool kept)> then) {
    pugi::xml_node element = profile.child(GatewayPasswordElement);
    if (!element) {
        then(false);
        return;
    }
    std::string password = element.text().get();
    auto kept = alive_.wrap([then = std::move(then)](bool ok) { then(ok); });
    if (password.empty()) platform_.secureStore().remove(gatewayPasswordEntry(KMembre_), kept);
    else platform_.secureStore().put(gatewayPasswordEntry(KMembre_), password, kept);
}

void Globals::rewriteProfile(const XmlDocument& profile, bool withoutPassword, bool withoutGatewayPassword) {
    pugi::xml_document stored;
    pugi::xml_node root = stored.append_copy(profile->document_element());
    auto drop = [&](const char* name) {
        while (pugi::xml_node element = root.child(name)) root.remove_child(element);
    };
    if (withoutPassword) drop("MDP");
    if (withoutGatewayPassword) drop(GatewayPasswordElement);
    ecritureFichier("profil.xml", stored);
}

void Globals::ecritureProfil(const pugi::xml_node& profile) {
    pugi::xml_document stored;
    pugi::xml_node root = stored.append_copy(profile);
    for (const char* secret : {"MDP", GatewayPasswordElement})
        while (pugi::xml_node element = root.child(secret)) root.remove_child(element);
    ecritureFichier("profil.xml", stored);
}

// Grids.

static std::string gridPoint(const std::string& pos, int x, int y, const std::string& extra = {}) {
    return "<Point Pos=\"" + pos + "\"><PosX>" + std::to_string(x) + "</PosX><PosY>" + std::to_string(y) + "</PosY>" +
           extra + "</Point>";
}

std::string Globals::calculeMatrice(int y0, int firstRow, int lastRow, int xA, int xG, int stepX, int stepY) {
    std::string out;
    for (int r = firstRow; r <= lastRow; ++r) {
        int y = y0 + stepY * (r - firstRow);
        for (std::size_t i = 0; i < specificDevice::aMatriceX1.size(); ++i)
            out += gridPoint(std::string("mc") + specificDevice::aMatriceX1[i] + std::to_string(r), xA + stepX * int(i), y);
        for (std::size_t i = 0; i < specificDevice::aMatriceX2.size(); ++i)
            out += gridPoint(std::string("mc") + specificDevice::aMatriceX2[i] + std::to_string(r), xG + stepX * int(i), y);
    }
    return out;
}

std::string Globals::calculeMatriceTU(int firstCol, int lastCol, int x1, int y0, int stepX, int stepY) {
    std::string out;
    int k = 0;
    for (const char* row : specificDevice::aMatriceTU_Y) {
        for (int c = firstCol; c <= lastCol; ++c) {
            std::string extra = std::string("<Li>") + row + "</Li><Co>" + std::to_string(c) + "</Co>";
            out += gridPoint("mc" + std::string(row) + std::to_string(c), x1 + stepX * (c - firstCol), y0 + stepY * k, extra);
        }
        ++k;
    }
    return out;
}

// Touch feedback.

void Globals::boutonMouseDown(display::Event& event) {
    if (event.currentTarget) event.currentTarget->setAlpha(0.5);
}

void Globals::boutonMouseUp(display::Event& event) {
    if (event.currentTarget) event.currentTarget->setAlpha(1);
}

bool Globals::boutonIsDown(const display::Event& event) {
    return event.currentTarget && event.currentTarget->alpha() == 0.5;
}

} // namespace pupitre
