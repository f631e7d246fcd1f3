/*
 * Draws one row of the message list, a date above a title on a background, and keeps its colours
 * in step with its state. The constructor copies the message's fields and builds the row; after
 * that the list calls setOn to select or release it, and handleEvent turns a tap into a call to
 * onOpen. The text colour follows MessageVu and the background follows the selection, so
 * afficheEtatMessage has to run again after MessageVu changes.
 */
#include "messaging/mcEnteteMessage.h"

#include "messaging/FittedText.h"
#include "platform/display/RectElement.h"
#include "platform/display/TextField.h"
#include "shell/TextFieldOptions.h"

namespace pupitre {

using namespace display;

namespace {

constexpr double Inset = 12;
const Color HeaderFill{0x1A2533, 0.92};
const Color HeaderSelectedFill{0x1F4A63, 1};
const Color HeaderSelectedBorder{0x35C2F0, 1};

// The height is 1.4 times the text size: the date (size 13, y 5) ends at 23.2, just above the
// title at 24, which ends at 47.8, inside Height.
TextField* line(Element& header, const char* name, double y, double width, double size, bool bold) {
    return addTextField(header, {.name = name,
                                 .format = {.size = size, .bold = bold},
                                 .x = Inset,
                                 .y = y,
                                 .width = width,
                                 .height = size * 1.4,
                                 .passive = true});
}

} // namespace

mcEnteteMessage::mcEnteteMessage(const Fonts& fonts, double width, const Fields& message)
    : Element("Msg" + std::to_string(message.ID)), MessageVu(message.vu), ContenuMessage(message.contenu),
      Titre(message.titre), Date(message.date), ID(message.ID), KMessage(message.KMessage) {
    // The background covers the whole line, so a touch anywhere on it reaches the line.
    background_ = add<RectElement>("fond", Rect{0, 0, width, Height}, HeaderFill, std::nullopt, 1, 6);
    const double textWidth = width - 2 * Inset;
    txtDate = line(*this, "txtDate", 5, textWidth, 13, false);
    txtDate->setTextContent(message.date);
    txtTitre = line(*this, "txtTitre", 24, textWidth, 17, true);
    // Fitting needs the field's own format, so the field is created first; Titre keeps the uncut
    // title.
    txtTitre->setTextContent(fittedText(fonts, message.titre, txtTitre->format(), textWidth - 4));
    afficheEtatMessage();
}

void mcEnteteMessage::afficheEtatMessage() {
    const std::uint32_t colour = MessageVu ? ReadColour : UnreadColour;
    for (TextField* field : {txtDate, txtTitre}) {
        TextFormat format = field->format();
        // Starting from the field's current format keeps the size and weight given by line().
        format.color = colour;
        field->setFormat(format);
    }
}

void mcEnteteMessage::setOn(bool on) {
    on_ = on;
    // Set before the texts are recoloured below, and not undone when the line goes off.
    if (on) MessageVu = true;
    background_->setFill(on ? HeaderSelectedFill : HeaderFill);
    background_->setStroke(on ? std::optional<Color>(HeaderSelectedBorder) : std::nullopt, 1.5);
    afficheEtatMessage();
}

void mcEnteteMessage::handleEvent(Event& event) {
    // The recognizer is fed first, so it sees the events even while onOpen is empty.
    if (tap_.feed(*this, event) && onOpen) onOpen(*this);
}

} // namespace pupitre
