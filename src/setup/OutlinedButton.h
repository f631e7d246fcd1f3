#pragma once

#include "platform/Fonts.h"
#include "platform/display/Element.h"

#include <functional>
#include <string>
#include <vector>

namespace pupitre {

namespace display {
class TextField;
}

// The button of the set-up screens (drawn before any skin exists): an outlined rounded box
// with one caption zone `Txt1`. A press dims it (half opacity), a release acts.
class OutlinedButton : public display::Element {
public:
    static constexpr double Width = 320;
    static constexpr double Height = 68;
    static constexpr double CaptionSize = 24, CaptionInset = 14;

    OutlinedButton(std::string name, std::string caption, std::function<void()> onRelease = nullptr);

    void setCaption(const std::string& caption);
    void setMarked(bool marked);
    static void sameCaptionSize(const std::vector<OutlinedButton*>& row, const Fonts& fonts);
    std::string caption() const;
    void setOnRelease(std::function<void()> onRelease) { onRelease_ = std::move(onRelease); }

private:
    display::TextField* Txt1_;
    std::function<void()> onRelease_;
};

} // namespace pupitre
