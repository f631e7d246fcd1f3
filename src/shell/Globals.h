#pragma once

#include "engine/ProfileAddresses.h"
#include "service/RequestIdentity.h"
#include "platform/Alive.h"
#include "platform/Platform.h"
#include "platform/XmlDocument.h"
#include "platform/display/Element.h"
#include "shell/LocalFiles.h"
#include "shell/Session.h"
#include "shell/TerminalSettings.h"
#include "shell/Texts.h"

#include <pugixml.hpp>

#include <array>
#include <functional>
#include <memory>
#include <string>

namespace pupitre {

// The shared state of the panel: the catalogue, the terminal settings, the member's session and
// the local store, which screens are handed one role at a time, and what only the shell and the
// engine use (the protected-store entries, the request identity). One
// instance lives in the application object.
class Globals : public Texts, public TerminalSettings, public Session, public LocalFiles {
public:
    // The protected-store entries of a member's password and of the OpenWebNet gateway's OPEN
    // password, named after the data folder, the service and the member, so that panels signed
    // in elsewhere on the same device (another data folder, service or member) each keep their
    // own. The gateway password lives only in the store, never in "profil.xml".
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

    // "&KMembre=…&Pseudo=…&MDP=…&Langue=…&KSalle=…&KSkin=…&KTerminal=…".
    std::string getURLMembreIdent() const;
    // What request building reads of the state, as it holds now.
    RequestIdentity requestIdentity() const;
    int getMsgDelai();

    std::string passwordEntry(const std::string& member) const override;
    void lectureProfil(const pugi::xml_node& profile, std::function<void(const ProfileAddresses&)> done) override;
    void writeProfile(const pugi::xml_node& profile) override;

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
    void migratePassword(const XmlDocument& profile, bool gatewayKept);
    // Hands the profile's gateway password, if it carries one, to the protected store; then
    // tells whether the store holds what the profile said.
    void keepGatewayPassword(const pugi::xml_node& profile, std::function<void(bool kept)> then);
    // Rewrites "profil.xml" from a profile without the passwords the store now holds.
    void rewriteProfile(const XmlDocument& profile, bool withoutPassword, bool withoutGatewayPassword);

    Platform& platform_;
    Alive alive_;
};

} // namespace pupitre
