#pragma once

#include "messaging/mcEnteteMessage.h"
#include "platform/Alive.h"
#include "platform/display/Element.h"
#include "service/ServiceAnswer.h"
#include "shell/LatestRequest.h"
#include "shell/PagedList.h"

#include <functional>
#include <string>
#include <vector>

namespace pupitre {

struct ScreenContext;
class mcCorpsMessage;
namespace display {
class RectElement;
}

// The message list of the centre: one header line per message in a window that scrolls a line
// per swipe, the body reader beside it, and the requests that read, mark and delete messages
// (always to the service, with the member's identity).
class mcListeEnteteMessage : public display::Element {
public:
    static constexpr double Gap = 2;
    static constexpr double ReaderGap = 16;

    // width and height: the whole list, window and reader side by side.
    mcListeEnteteMessage(ScreenContext& app, double width, double height);
    const char* kind() const override { return "messageList"; }

    void getMessages();
    void afficheCorpsMessage(mcEnteteMessage& line);
    void marqueMessageLu();
    void supprCurMessage();
    void onSwipe(display::Event& swipe);

    // Told whenever the selection changes.
    std::function<void()> onSelection;

    display::RectElement* mcSwipe = nullptr;
    display::Element* ListeEnteteMessage = nullptr;
    mcCorpsMessage* CorpsMessage = nullptr;
    double iEnteteHeight = 0;
    mcEnteteMessage* curMessage() const;

private:
    void afficheEnteteMessage(const ServiceAnswer& answer);
    void curMessageSupprime(mcEnteteMessage& line, const ServiceAnswer& answer);
    void messagesChanged(const ServiceAnswer& answer);
    void select(mcEnteteMessage* line);
    // The line step, and the scroll positions there are: one more for every step the container
    // can still rise while its bottom lies below the window's.
    double lineStep() const { return iEnteteHeight + Gap; }
    int scrollPositions() const;

    ScreenContext& app_;
    double lineWidth_;
    display::ElementRef curMessage_;
    // Lines by ID (index ID - 1), as created; a deleted line reads as null.
    std::vector<display::ElementRef> lines_;
    // Lines whose deletion is on its way; a second press does not ask again.
    std::vector<display::ElementRef> deleting_;
    LatestRequest list_;
    // A page is the number of line steps the container has risen by.
    PagedList scroll_;
    Alive alive_;
};

} // namespace pupitre
