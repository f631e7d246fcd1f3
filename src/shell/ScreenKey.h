#pragma once

#include <array>
#include <string_view>

namespace pupitre {

// The screens the panel opens, each made by the maker its folder registers. Their element
// names ("clipAccueil", …) are fixed: scripts, tests and the tree dump reach screens by them.
enum class ScreenKey {
    Language,          // clipLangue
    SignIn,            // clipConnexion
    TerminalChoice,    // clipChoixTerminal
    Download,          // clipChargement
    Mode,              // clipMode
    RoomChoice,        // clipChoixSalle
    MessageTimer,      // clipTimerMessages
    Home,              // clipAccueil
    SingleRemote,      // clipTelcoUnique
    MultiRemote,       // clipTelecommandes
    IndividualRemote,  // clipTelcoIndiv
    Banner,            // clipFondBandeauH
    Logo,              // clipLogoQOR
    HomeButton,        // mcBtnAccueil
    AvMenu,            // clipSequencesAV
    DomMenu,           // clipSequencesDOM
    ModuleGroups,      // clipDomotique
    Scenes,            // clipFUTRONIX
    MessageCentre,     // mcMessagerie
    PlacementEditor,   // mcActionsModif
    IrDatabaseBrowser, // mcGCIRDB
};

// Every key, in the order above.
const std::array<ScreenKey, 21>& allScreenKeys();
// The element name of the screen a key opens.
std::string_view screenName(ScreenKey key);

} // namespace pupitre
