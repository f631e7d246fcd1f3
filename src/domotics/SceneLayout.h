#pragma once

#include <array>
#include <optional>
#include <vector>

namespace pupitre {

// Where the lighting-scene screen puts its twenty scene places and its dimmer row.
class SceneLayout {
public:
    static constexpr int Scenes = 20;
    static constexpr int PerRow = 4;
    static constexpr double Gap = 2;
    // Space between the last scene row and the dimmer row.
    static constexpr double DimmerSpacing = 20;

    struct Scene {
        bool shown = false;   // `AffScn` "1"
        bool givesUp = false; // `RgrprScn` "1": hidden, the following buttons move up into its place
    };
    struct Place {
        int number = 0;
        double x = 0, y = 0;
        bool operator==(const Place&) const = default;
    };
    struct Result {
        std::vector<Place> buttons; // the shown scenes, by number
        int rows = 0;               // rows that hold at least one place (shown or kept)
        double dimmerY = 0;
    };

    // Scene n is scenes[n - 1]. A hidden scene keeps its place unless it gives it up or no
    // scene has been shown before it; a row ends after each multiple of four that takes a place.
    static Result layout(const std::array<Scene, Scenes>& scenes, double buttonWidth, double buttonHeight);

    // The dimmer row, left to right: Plus, Minus, On, Off. A missing one keeps a place of its
    // reserved width; every place is followed by the gap. The x of each shown button.
    struct Dimmer {
        bool shown = false;
        double width = 0;
        double reservedWidth = 0;
    };
    static std::array<std::optional<double>, 4> dimmerRow(const std::array<Dimmer, 4>& dimmers);
};

} // namespace pupitre
