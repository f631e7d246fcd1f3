/*
 * Loads a member's profile into the session, keeps that member's passwords in the protected store,
 * and gathers the session and terminal values into what requests carry. Reading a profile is a
 * chain of callbacks: the session fields are set at once, the gateway password goes to the store,
 * the member's password is fetched, and then the caller is told. "profil.xml" is rewritten along
 * that chain only to drop what the store has accepted. The grid builders and touch helpers are
 * static and use none of this state.
 */
#include "shell/Globals.h"

#include "platform/NumberText.h"
#include "platform/UrlText.h"
#include "shell/specificDevice.h"

#include <sstream>

namespace pupitre {

// Both bases are built before platform_, so they are given the constructor's parameter and not the
// member.
Globals::Globals(Platform& platform, std::string serviceBase)
    : Session(std::move(serviceBase), platform.storage().location()), LocalFiles(platform), platform_(platform) {}

// Catalogue and identity.

RequestIdentity Globals::requestIdentity() const {
    return RequestIdentity{.localMode = localMode(),
                           .currentBase = siteURL(),
                           .remoteBase = siteDistant(),
                           .memberKey = KMembre(),
                           .userName = Pseudo(),
                           .password = MDP(),
                           .skin = curSkin(),
                           .fullIdentity = getURLMembreIdent()};
}

std::string Globals::getURLMembreIdent() const {
    // Values are percent-encoded: a typed user name or password cannot add or change a key.
    auto v = [](const std::string& value) { return UrlText::encodeComponent(value); };
    // With a user name of "a&b" the text holds "&Pseudo=a%26b", still one key and one value.
    return "&KMembre=" + v(KMembre()) + "&Pseudo=" + v(Pseudo()) + "&MDP=" + v(MDP()) + "&Langue=" + v(curLangue()) +
           "&KSalle=" + v(KSalle()) + "&KSkin=" + v(curSkin()) + "&KTerminal=" + v(KTerminal());
}

// Spreads the delay evenly over the range: a draw of 0 gives 3600, a draw of 0.5 gives 3600 +
// 16200 = 19800.
int Globals::getMsgDelai() { return int(3600 + (36000 - 3600) * platform_.loop().random()); }

// Profile.

std::string Globals::passwordEntry(const std::string& member) const {
    return "pupitre.member.password " + member + " " + siteDistant() + " " + platform_.storage().location();
}

std::string Globals::gatewayPasswordEntry(const std::string& member) const {
    return "pupitre.member.gateway.password " + member + " " + siteDistant() + " " + platform_.storage().location();
}

// `done` runs once the member's password is settled, whether it came from the store or from the
// profile, so MDP() can be read there. It does not wait for a password being moved to the store.
void Globals::lectureProfil(const pugi::xml_node& profile, std::function<void(const ProfileAddresses&)> done) {
    auto text = [&](const char* name) { return std::string(profile.child(name).text().get()); };
    // A port out of range is no port (0), as an absent one.
    auto number = [&](const char* name) { return NumberText::integerOr(text(name), 0, 65535, 0); };
    // The member key has to be set first: the names of both store entries used below are built
    // from KMembre().
    setKMembre(text("KMembre"));
    setPseudo(text("Pseudo"));
    // A profile that names no language keeps the one chosen on the language screen.
    if (!text("Langue").empty()) setCurLangue(text("Langue"));
    setKSalle("1");
    ProfileAddresses addresses{.ServeurOWNIP = text("ServeurOWNIP"),
                               .ServeurOWNPort = number("ServeurOWNPort"),
                               .ZIBASEIP = text("ZIBASEIP"),
                               .USBUIRT_IP = text("USBUIRT_IP"),
                               .USBUIRT_Port = number("USBUIRT_Port"),
                               .EvntGhstIP = text("EvntGhstIP"),
                               .EvntGhstPort = number("EvntGhstPort")};
    bool olderForm = bool(profile.child("MDP"));
    std::string storedInProfile = text("MDP");
    // The store answers through callbacks, when the caller's document may already be gone, so the
    // later steps work on a copy held by shared pointer.
    auto copy = std::make_shared<pugi::xml_document>();
    copy->append_copy(profile);
    // The gateway password goes first so that its outcome is known when the member's password is
    // settled; one rewrite of the file can then drop both.
    keepGatewayPassword(profile, [=, this](bool gatewayKept) {
        platform_.secureStore().get(passwordEntry(KMembre()), alive_.wrap([=, this](std::optional<std::string> secret) {
            // A password found in the store wins over the one in the profile.
            if (secret) {
                setMDP(*secret);
                if (gatewayKept) rewriteProfile(copy, false, true);
            } else {
                setMDP(storedInProfile);
                // Tests for the element and not its text, so a profile with an empty MDP element
                // is migrated too, while one without the element has nothing to move.
                if (olderForm) migratePassword(copy, gatewayKept);
                else if (gatewayKept) rewriteProfile(copy, false, true);
            }
            if (done) done(addresses);
        }));
    });
}

void Globals::migratePassword(const XmlDocument& profile, bool gatewayKept) {
    // The profile file loses a password only once the protected store holds it.
    platform_.secureStore().put(passwordEntry(KMembre()), MDP(), alive_.wrap([this, profile, gatewayKept](bool ok) {
        // If this put fails but the gateway password was kept, the file is still rewritten and
        // loses only the gateway one. If neither was stored, the file is left as it is.
        if (ok || gatewayKept) rewriteProfile(profile, ok, gatewayKept);
    }));
}

void Globals::keepGatewayPassword(const pugi::xml_node& profile, std::function<void(bool kept)> then) {
    pugi::xml_node element = profile.child(GatewayPasswordElement);
    // Without the element the store is not touched, and `false` tells the caller that there is
    // nothing to drop from the file.
    if (!element) {
        then(false);
        return;
    }
    std::string password = element.text().get();
    auto kept = alive_.wrap([then = std::move(then)](bool ok) { then(ok); });
    // An empty element means that there is no gateway password, so an entry left from before is
    // removed rather than overwritten with an empty text.
    if (password.empty()) platform_.secureStore().remove(gatewayPasswordEntry(KMembre()), kept);
    else platform_.secureStore().put(gatewayPasswordEntry(KMembre()), password, kept);
}

// Edits a second copy, so the shared profile stays whole for its other holders.
void Globals::rewriteProfile(const XmlDocument& profile, bool withoutPassword, bool withoutGatewayPassword) {
    pugi::xml_document stored;
    pugi::xml_node root = stored.append_copy(profile->document_element());
    // Loops because remove_child takes one element at a time and a name may occur more than once.
    auto drop = [&](const char* name) {
        while (pugi::xml_node element = root.child(name)) root.remove_child(element);
    };
    if (withoutPassword) drop("MDP");
    if (withoutGatewayPassword) drop(GatewayPasswordElement);
    ecritureFichier("profil.xml", stored);
}

// Drops both passwords whatever the store holds, and does not put them there itself.
void Globals::writeProfile(const pugi::xml_node& profile) {
    pugi::xml_document stored;
    pugi::xml_node root = stored.append_copy(profile);
    for (const char* secret : {"MDP", GatewayPasswordElement})
        while (pugi::xml_node element = root.child(secret)) root.remove_child(element);
    ecritureFichier("profil.xml", stored);
}

// Grids.

static std::string gridPoint(const std::string& pos, int x, int y, const std::string& extra = {}) {
    // `pos` and `extra` are inserted as they are, so `pos` must hold no quote or markup character.
    return "<Point Pos=\"" + pos + "\"><PosX>" + std::to_string(x) + "</PosX><PosY>" + std::to_string(y) + "</PosY>" +
           extra + "</Point>";
}

// The name carries the real row number while the height counts from firstRow: with y0 = 100,
// firstRow = 3 and stepY = 40, row 5 lies at 180. The two column groups have their own left edges,
// which allows a gap between them. A lastRow below firstRow gives an empty text.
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
            // Row name and column also travel as separate elements, so a reader need not split
            // them out of the point's name.
            std::string extra = std::string("<Li>") + row + "</Li><Co>" + std::to_string(c) + "</Co>";
            // Columns count from firstCol and rows from the top of the name table: with x1 = 20,
            // stepX = 30 and firstCol = 4, column 6 lies at 80.
            out += gridPoint("mc" + std::string(row) + std::to_string(c), x1 + stepX * (c - firstCol), y0 + stepY * k, extra);
        }
        ++k;
    }
    return out;
}

// Touch feedback.

void Globals::boutonMouseDown(display::Event& event) {
    // The alpha is the only record of the press: boutonIsDown reads this same value back, so the
    // two must change together.
    if (event.currentTarget) event.currentTarget->setAlpha(0.5);
}

void Globals::boutonMouseUp(display::Event& event) {
    if (event.currentTarget) event.currentTarget->setAlpha(1);
}

bool Globals::boutonIsDown(const display::Event& event) {
    // An exact comparison works because 0.5 has an exact binary form; a button given another alpha
    // while pressed no longer counts as down.
    return event.currentTarget && event.currentTarget->alpha() == 0.5;
}

} // namespace pupitre
