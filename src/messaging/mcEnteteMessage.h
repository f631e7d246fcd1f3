#pragma once

#include "platform/Fonts.h"
#include "platform/display/Element.h"
#include "platform/display/TapRecognizer.h"

#include <functional>
#include <string>

namespace pupitre {

namespace display {
class RectElement;
class TextField;
} // namespace display

// One line of the message list: the date and the title of a message, grey once read, white
// while unread; "On" while it is the selected line.
class mcEnteteMessage : public display::Element {
public:
    static constexpr std::uint32_t ReadColour = 0x999999;
    static constexpr std::uint32_t UnreadColour = 0xFFFFFF;
    static constexpr double Height = 54;

    struct Fields {
        int ID = 0;
        std::string KMessage;
        std::string date;
        std::string titre;
        std::string contenu;
        bool vu = false;
    };

    mcEnteteMessage(const Fonts& fonts, double width, const Fields& message);
    const char* kind() const override { return "messageHeader"; }

    // Colours the texts by the read state.
    void afficheEtatMessage();
    // "On" marks the message read (for good) and highlights the line; "Off" only drops the highlight.
    void setOn(bool on);
    bool isOn() const { return on_; }

    // Called on a tap on the line (not on a swipe across it).
    std::function<void(mcEnteteMessage&)> onOpen;

    display::TextField* txtDate = nullptr;
    display::TextField* txtTitre = nullptr;
    bool MessageVu = false;
    std::string ContenuMessage;
    std::string Titre;
    std::string Date;
    int ID = 0;
    std::string KMessage;

protected:
    void handleEvent(display::Event& event) override;

private:
    display::RectElement* background_ = nullptr;
    display::TapRecognizer tap_;
    bool on_ = false;
};

} // namespace pupitre
