#pragma once

#include "platform/Fonts.h"
#include "platform/display/Element.h"
#include "shell/PagedList.h"

#include <string>

namespace pupitre {

namespace display {
class RectElement;
class TextField;
} // namespace display

// The body reader: the text of the opened message, wrapped to the reader's width; a text
// longer than the reader scrolls by a page per vertical swipe, with a bar that shows where.
class mcCorpsMessage : public display::Element {
public:
    mcCorpsMessage(const Fonts& fonts, double width, double height);
    const char* kind() const override { return "messageBody"; }

    // "On" shows the text; "Off" empties the reader.
    void show(const std::string& text);
    void clear();
    bool isOn() const { return on_; }
    // The text's offset inside the reader (0 at the top, negative once scrolled down), always a
    // whole number of lines.
    double scrollOffset() const;
    // The reader shows whole lines only: no line is cut at its foot or its head.
    double lineHeight() const { return lineHeight_; }
    double windowHeight() const;
    void onSwipe(display::Event& swipe);

    std::string ContenuMessage;
    display::TextField* txtContenuMessage = nullptr;

private:
    void setUpPages();
    void showFromLine(int first);
    void placeBar();

    const Fonts& fonts_;
    double width_, height_;
    double textHeight_ = 0;
    double lineHeight_ = 1;
    bool on_ = false;
    display::RectElement* fenetre_ = nullptr;
    display::RectElement* barre_ = nullptr;
    PagedList lines_;
};

} // namespace pupitre
