/*
 * Computes positions only and touches no screen element. One walk over the scenes in number order
 * places the buttons, and the rows it used set the height of the dimmer row, which is spaced
 * separately from left to right.
 */
#include "domotics/SceneLayout.h"

#include <set>

namespace pupitre {

SceneLayout::Result SceneLayout::layout(const std::array<Scene, Scenes>& scenes, double buttonWidth, double buttonHeight) {
    Result result;
    double x = 0, y = 0;
    bool anyShown = false;
    std::set<double> rowsWithPlace;
    for (int n = 1; n <= Scenes; ++n) {
        const Scene& scene = scenes[std::size_t(n - 1)];
        bool takesPlace = scene.shown || (!scene.givesUp && anyShown);
        if (!takesPlace) continue;
        if (scene.shown) {
            result.buttons.push_back({n, x, y});
            anyShown = true;
        }
        rowsWithPlace.insert(y);
        // The scene's number, not its column, ends a row: with 1 to 3 shown and 4 giving up its
        // place, 5 takes the fourth column and the row runs on to 8.
        if (n % PerRow != 0) {
            x += buttonWidth + Gap;
        } else {
            x = 0;
            y += buttonHeight + Gap;
        }
    }
    result.rows = int(rowsWithPlace.size());
    // Two rows of 100 high buttons give 2 × 102 + 20 = 224.
    result.dimmerY = result.rows == 0 ? 0 : result.rows * (buttonHeight + Gap) + DimmerSpacing;
    return result;
}

std::array<std::optional<double>, 4> SceneLayout::dimmerRow(const std::array<Dimmer, 4>& dimmers) {
    std::array<std::optional<double>, 4> places;
    double x = 0;
    for (std::size_t i = 0; i < dimmers.size(); ++i) {
        const Dimmer& d = dimmers[i];
        if (d.shown) places[i] = x;
        x += (d.shown ? d.width : d.reservedWidth) + Gap;
    }
    return places;
}

} // namespace pupitre
