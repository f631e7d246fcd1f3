#pragma once

#include "engine/ProfileAddresses.h"
#include "service/RequestIdentity.h"
#include "platform/Alive.h"
#include "platform/Platform.h"
#include "platform/XmlDocument.h"
#include "platform/display/Element.h"

#include <pugixml.hpp>

#include <array>
#include <functional>
#include <memory>
#include <string>

namespace pupitre {

class IRDB;

// The member's state, the terminal settings, the held documents and the small helpers every
// screen uses. One instance lives in the application object.
class Globals {
public:
    // The protected-store entries of a member's password and of the OpenWebNet gateway's OPEN
    // password, named after the data folder, the service and the member, so that panels signed
    // in elsewhere on the same device (another data folder, service or member) each keep their
    // own. The gateway password lives only in the store, never in "profil.xml".
    std::string passwordEntry(const std::string& member) const;
    std::string gatewayPasswordEntry(const std::string& member) const;
    static constexpr const char* GatewayPasswordElement = "ServeurOWNMDP";

    static constexpr std::uint32_t Blanc = 16777215;
    static constexpr const char* PoliceStd = "Arial";
    static constexpr int TaillePoliceStd = 14;
    static constexpr int alignLeft = 0, alignCenter = 1, alignRight = 2;
    // The alignment names, indexed by the codes above (the alignH of skin captions).
    static constexpr std::array<const char*, 3> alignments = {"left", "center", "right"};

    // Spacing, in points.
    static constexpr int iOffSetX2 = 2, iOffSetX4 = 4, iOffSetX6 = 6, iOffSetX8 = 8, iOffSetX10 = 10, iOffSetX12 = 12,
                         iOffSetX14 = 14, iOffSetX16 = 16, iOffSetX20 = 20, iOffSetX32 = 32;
    static constexpr int iOffSetY2 = 2, iOffSetY4 = 4, iOffSetY6 = 6, iOffSetY8 = 8, iOffSetY10 = 10, iOffSetY12 = 12,
                         iOffSetY14 = 14, iOffSetY18 = 18, iOffSetY20 = 20, iOffSetY32 = 32, iOffSetY38 = 38,
                         iOffSetY44 = 44;

    Globals(Platform& platform, std::string serviceBase);

    // Member identity.
    const std::string& KMembre() const { return KMembre_; }
    const std::string& Pseudo() const { return Pseudo_; }
    const std::string& MDP() const { return MDP_; }
    const std::string& curLangue() const { return curLangue_; }
    void setKMembre(std::string value) { KMembre_ = std::move(value); }
    void setPseudo(std::string value) { Pseudo_ = std::move(value); }
    void setMDP(std::string value) { MDP_ = std::move(value); }
    void setCurLangue(std::string value) { curLangue_ = std::move(value); }

    // The room.
    const std::string& KSalle() const { return KSalle_; }
    const std::string& LSalle() const { return LSalle_; }
    bool bRoomLocked() const { return bRoomLocked_; }
    void setKSalle(std::string value) { KSalle_ = std::move(value); }
    void setLSalle(std::string value) { LSalle_ = std::move(value); }
    void setRoomLocked(bool value) { bRoomLocked_ = value; }

    // Service location and mode.
    const std::string& siteDistant() const { return siteDistant_; }
    const std::string& siteLocal() const { return siteLocal_; }
    const std::string& siteURL() const { return siteURL_; }
    const std::string& CfgLocale() const { return CfgLocale_; }
    void setSiteURL(std::string value) { siteURL_ = std::move(value); }
    void setCfgLocale(std::string value) { CfgLocale_ = std::move(value); }

    // The activity: its theme and the categories of its source, destination and third member.
    const std::string& KThematique() const { return KThematique_; }
    const std::string& OldKThematique() const { return OldKThematique_; }
    const std::string& KCategorie1() const { return KCategorie1_; }
    const std::string& KCategorie2() const { return KCategorie2_; }
    const std::string& KCategorie3() const { return KCategorie3_; }
    const std::string& LCategorie1() const { return LCategorie1_; }
    const std::string& LCategorie2() const { return LCategorie2_; }
    const std::string& LCategorie3() const { return LCategorie3_; }
    const std::string& FondPersoActivite() const { return FondPersoActivite_; }
    void setKThematique(std::string value) { KThematique_ = std::move(value); }
    void setOldKThematique(std::string value) { OldKThematique_ = std::move(value); }
    void setKCategorie1(std::string value) { KCategorie1_ = std::move(value); }
    void setKCategorie2(std::string value) { KCategorie2_ = std::move(value); }
    void setKCategorie3(std::string value) { KCategorie3_ = std::move(value); }
    void setLCategorie1(std::string value) { LCategorie1_ = std::move(value); }
    void setLCategorie2(std::string value) { LCategorie2_ = std::move(value); }
    void setLCategorie3(std::string value) { LCategorie3_ = std::move(value); }
    void setFondPersoActivite(std::string value) { FondPersoActivite_ = std::move(value); }


    // Start-up: true until the first room is shown; whether the skin is to be downloaded again.
    bool bDemarrage() const { return bDemarrage_; }
    bool bChargerSkin() const { return bChargerSkin_; }
    void setDemarrage(bool value) { bDemarrage_ = value; }
    void setChargerSkin(bool value) { bChargerSkin_ = value; }

    // The IR database client: made by the IR database browser on its first opening, then kept
    // for the rest of the run.
    const std::shared_ptr<IRDB>& myIRDB() const { return myIRDB_; }
    void setMyIRDB(std::shared_ptr<IRDB> value) { myIRDB_ = std::move(value); }

    // Held documents; empty until first loaded, replaced whole when reloaded.
    const XmlDocument& fluxMsgXML() const { return fluxMsgXML_; }
    const XmlDocument& skinXML() const { return skinXML_; }
    const XmlDocument& TerminalXML() const { return TerminalXML_; }
    const XmlDocument& matriceXML() const { return matriceXML_; }
    const XmlDocument& matriceTUXML() const { return matriceTUXML_; }
    const XmlDocument& monMateriel() const { return monMateriel_; }
    const XmlDocument& ListeSalles() const { return ListeSalles_; }
    void setFluxMsgXML(XmlDocument value) { fluxMsgXML_ = std::move(value); }
    void setSkinXML(XmlDocument value) { skinXML_ = std::move(value); }
    void setTerminalXML(XmlDocument value) { TerminalXML_ = std::move(value); }
    void setMatriceXML(XmlDocument value) { matriceXML_ = std::move(value); }
    void setMatriceTUXML(XmlDocument value) { matriceTUXML_ = std::move(value); }
    void setMonMateriel(XmlDocument value) { monMateriel_ = std::move(value); }
    void setListeSalles(XmlDocument value) { ListeSalles_ = std::move(value); }

    // Terminal settings (read-only, from TerminalXML).
    std::string KTerminal() const;
    std::string curSkin() const;
    double ButtonScale() const;
    double CompteurAccueil() const;
    std::string AfficherDate() const;
    std::string AfficherHeure() const;
    std::string MenuAV() const;
    std::string MenuDom() const;
    std::string masquerTU3() const;
    std::string ActiverFondPerso() const;
    std::string TxtColorOff() const;
    std::string TxtColorOn() const;
    bool MasquerContour() const;
    bool MasquerPuces() const;
    bool MasquerBtnActivite() const;
    bool ActiviteAuto() const;
    bool PosActiviteAuto() const;
    bool PosManuelAction() const;
    bool VibreStandard() const;
    bool VibreAvancee() const;
    bool AfficherSalle() const;
    bool MasquerLogo() const;
    bool Gestuelle() const;
    // The editing lock and the screen saver: the hash of the terminal's PIN ("" when none is
    // set), the minutes without a touch after which a right PIN stops holding the lock open, and
    // the idle minutes before the screen dims (0: never; a fraction of a minute is allowed).
    std::string PINVerrou() const;
    int DureeDeverrou() const;
    double DelaiVeille() const;
    static constexpr int DureeDeverrouDefaut = 5;
    // How long a finger rests on an action before the press sends its command anyway, also
    // where the state memory would skip it (milliseconds; "AppuiLong").
    int AppuiLong() const;
    static constexpr int AppuiLongDefaut = 800;

    // Local store.
    bool existeFichier(const std::string& name) const;
    void ecritureFichier(const std::string& name, const pugi::xml_document& document);
    // The file parsed as XML; empty when missing or malformed.
    XmlDocument lectureFichier(const std::string& name) const;
    void ecritureLogs(const std::string& text);
    std::string getBtnActionRep() const { return "img/"; }
    std::string getSkinRep() const { return "img/skins/"; }
    std::string getFondPersoRep() const { return getSkinRep() + "fondperso/"; }

    // Message catalogue.
    std::string getMsg(const std::string& key) const;

    // "&KMembre=…&Pseudo=…&MDP=…&Langue=…&KSalle=…&KSkin=…&KTerminal=…".
    std::string getURLMembreIdent() const;
    // What request building reads of the state, as it holds now.
    RequestIdentity requestIdentity() const;
    int getMsgDelai();

    // Copies the profile into the state, taking the password from the protected store (or, for
    // a profile of the older form, from the document, then keeping it in the protected store).
    // Calls done with the addresses for the engine once the password is known. A profile that
    // carries the gateway password hands it to the protected store (an empty one removes it);
    // one without it leaves the stored one as it is.
    void lectureProfil(const pugi::xml_node& profile, std::function<void(const ProfileAddresses&)> done);
    // Stores a profile as "profil.xml", every element but the passwords.
    void ecritureProfil(const pugi::xml_node& profile);

    // Grid builders: the text of a run of "Point" elements. The remote grid: rows firstRow to
    // lastRow from y0, columns A to F from xA and G to K from xG. The fine grid: every row name,
    // columns firstCol to lastCol from x1.
    static std::string calculeMatrice(int y0, int firstRow, int lastRow, int xA, int xG, int stepX, int stepY);
    static std::string calculeMatriceTU(int firstCol, int lastCol, int x1, int y0, int stepX, int stepY);

    // Touch feedback of plain buttons.
    static void boutonMouseDown(display::Event& event);
    static void boutonMouseUp(display::Event& event);
    static bool boutonIsDown(const display::Event& event);

    Platform& platform() { return platform_; }

private:
    std::string setting(const char* element, const char* withoutDocument) const;
    bool flag(const char* element, bool withoutDocument, bool whenMissing) const;
    bool hasSetting(const char* element) const;
    void migratePassword(const XmlDocument& profile, bool gatewayKept);
    // Hands the profile's gateway password, if it carries one, to the protected store; then
    // tells whether the store holds what the profile said.
    void keepGatewayPassword(const pugi::xml_node& profile, std::function<void(bool kept)> then);
    // Rewrites "profil.xml" from a profile without the passwords the store now holds.
    void rewriteProfile(const XmlDocument& profile, bool withoutPassword, bool withoutGatewayPassword);

    Platform& platform_;
    std::string siteDistant_;
    std::string KMembre_, Pseudo_, MDP_;
    std::string curLangue_ = "fr";
    std::string KSalle_, LSalle_;
    bool bRoomLocked_ = false;
    std::string siteLocal_, siteURL_, CfgLocale_;
    std::string KThematique_, OldKThematique_;
    std::string KCategorie1_, KCategorie2_, KCategorie3_;
    std::string LCategorie1_, LCategorie2_, LCategorie3_;
    std::string FondPersoActivite_;
    bool bDemarrage_ = true;
    bool bChargerSkin_ = false;
    std::shared_ptr<IRDB> myIRDB_;
    XmlDocument fluxMsgXML_, skinXML_, TerminalXML_, matriceXML_, matriceTUXML_, monMateriel_, ListeSalles_;
    Alive alive_;
};

} // namespace pupitre
