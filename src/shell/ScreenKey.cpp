/*
 * Ties each screen key to its element name in one table, from which both the list of keys and the
 * name lookup are drawn.
 */
#include "shell/ScreenKey.h"

#include <utility>

namespace pupitre {

namespace {

// Rows follow the enum's order, which allScreenKeys passes on. The size 21 is repeated there and
// must grow with the table; a size larger than the rows would leave entries with the first key and
// an empty name.
constexpr std::array<std::pair<ScreenKey, std::string_view>, 21> KeyNames = {{
    {ScreenKey::Language, "clipLangue"},
    {ScreenKey::SignIn, "clipConnexion"},
    {ScreenKey::TerminalChoice, "clipChoixTerminal"},
    {ScreenKey::Download, "clipChargement"},
    {ScreenKey::Mode, "clipMode"},
    {ScreenKey::RoomChoice, "clipChoixSalle"},
    {ScreenKey::MessageTimer, "clipTimerMessages"},
    {ScreenKey::Home, "clipAccueil"},
    {ScreenKey::SingleRemote, "clipTelcoUnique"},
    {ScreenKey::MultiRemote, "clipTelecommandes"},
    {ScreenKey::IndividualRemote, "clipTelcoIndiv"},
    {ScreenKey::Banner, "clipFondBandeauH"},
    {ScreenKey::Logo, "clipLogoQOR"},
    {ScreenKey::HomeButton, "mcBtnAccueil"},
    {ScreenKey::AvMenu, "clipSequencesAV"},
    {ScreenKey::DomMenu, "clipSequencesDOM"},
    {ScreenKey::ModuleGroups, "clipDomotique"},
    {ScreenKey::Scenes, "clipFUTRONIX"},
    {ScreenKey::MessageCentre, "mcMessagerie"},
    {ScreenKey::PlacementEditor, "mcActionsModif"},
    {ScreenKey::IrDatabaseBrowser, "mcGCIRDB"},
}};

} // namespace

const std::array<ScreenKey, 21>& allScreenKeys() {
    // Built from the table on the first call and kept, so the returned reference stays valid.
    static const std::array<ScreenKey, 21> keys = [] {
        std::array<ScreenKey, 21> all{};
        for (std::size_t i = 0; i < KeyNames.size(); ++i) all[i] = KeyNames[i].first;
        return all;
    }();
    return keys;
}

std::string_view screenName(ScreenKey key) {
    for (const auto& [k, name] : KeyNames)
        if (k == key) return name;
    // Only a value without a row gets here.
    return "?";
}

} // namespace pupitre
