#pragma once

#include "shell/mcBoutonInterface.h"

namespace pupitre {

// Lays skinned buttons out in rows from (0, 0) within a width: each next button lies right of
// the last, 2 points apart, while two of them would still fit; otherwise the next row starts 4
// points lower. Sizes are the skin's, known before the pictures load.
class RowLayout {
public:
    explicit RowLayout(double width) : width_(width) {}

    void place(mcBoutonInterface& button) {
        button.setPosition(x_, y_);
        double w = button.getWidth(), h = button.getHeight();
        if (x_ + 2 * w + 2 < width_) {
            x_ += w + 2;
        } else {
            x_ = 0;
            y_ += h + 4;
        }
    }

private:
    double width_;
    double x_ = 0, y_ = 0;
};

} // namespace pupitre
