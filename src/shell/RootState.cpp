/*
 * Converts root states to names and back by searching one table in both directions, so the two
 * conversions cannot disagree. A new state needs its own row and a larger array size.
 */
#include "shell/RootState.h"

#include <array>
#include <ostream>
#include <utility>

namespace pupitre {

namespace {

// The one table between the states and their shown names.
constexpr std::array<std::pair<RootState, std::string_view>, 12> StateNames = {{
    {RootState::Demarrage, "Demarrage"},
    {RootState::ChoixLangue, "ChoixLangue"},
    {RootState::Connexion, "Connexion"},
    {RootState::ChoixTerminal, "ChoixTerminal"},
    {RootState::ChargementProfil, "ChargementProfil"},
    {RootState::ChoixMode, "ChoixMode"},
    {RootState::ChargementBDD, "ChargementBDD"},
    {RootState::ChoixSalle, "ChoixSalle"},
    {RootState::ChargementEmetteur, "ChargementEmetteur"},
    {RootState::AffichageAccueil, "AffichageAccueil"},
    {RootState::AffichageModules, "AffichageModules"},
    {RootState::PrepareTelco, "PrepareTelco"},
}};

} // namespace

std::string_view rootStateName(RootState state) {
    for (const auto& [s, name] : StateNames)
        if (s == state) return name;
    // Reached only by a value with no row; "?" does not convert back to a state.
    return "?";
}

// The match is exact, including case: "Connexion" is found, "connexion" gives nullopt.
std::optional<RootState> rootStateFromName(std::string_view name) {
    for (const auto& [s, n] : StateNames)
        if (n == name) return s;
    return std::nullopt;
}

// Prints the name, not the number.
std::ostream& operator<<(std::ostream& out, RootState state) { return out << rootStateName(state); }

} // namespace pupitre
