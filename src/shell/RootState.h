#pragma once

#include <iosfwd>
#include <optional>
#include <string_view>

namespace pupitre {

// The steps of the root screen's state machine, from a cold start to the remote views, in step
// order. Their French names are what the tree dump shows and what scripts and tests read.
enum class RootState {
    Demarrage,
    ChoixLangue,
    Connexion,
    ChoixTerminal,
    ChargementProfil,
    ChoixMode,
    ChargementBDD,
    ChoixSalle,
    ChargementEmetteur,
    AffichageAccueil,
    AffichageModules,
    PrepareTelco,
};

// The shown name of a state ("Demarrage", …).
std::string_view rootStateName(RootState state);
// The state of a shown name; none for a name that is not one.
std::optional<RootState> rootStateFromName(std::string_view name);

std::ostream& operator<<(std::ostream& out, RootState state);

} // namespace pupitre
