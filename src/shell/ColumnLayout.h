#pragma once

#include "shell/mcBoutonInterface.h"

namespace pupitre {

// Lays skinned buttons out in columns from (0, 0): each next button lies lower by its height
// plus gapY; a new column starts (right by the width plus gapX, back to the top) as soon as the
// next button would pass the limit. Sizes are the skin's, known before the pictures load.
class ColumnLayout {
public:
    ColumnLayout(double gapY, double gapX, double limit) : gapY_(gapY), gapX_(gapX), limit_(limit) {}

    void place(mcBoutonInterface& button) {
        button.setPosition(x_, y_);
        double w = button.getWidth(), h = button.getHeight();
        y_ += h + gapY_;
        if (y_ + h + gapY_ > limit_) {
            x_ += gapX_ + w;
            y_ = 0;
        }
    }

private:
    double gapY_, gapX_, limit_;
    double x_ = 0, y_ = 0;
};

} // namespace pupitre
