#pragma once

#include "platform/display/Element.h"
#include "platform/display/RectElement.h"

#include <string>
#include <vector>

namespace pupitre::test {

// Records events as "type target@currentTarget" (swipes add their offsets), in arrival order.
class EventLog {
public:
    display::Listener recorder() {
        return [this](display::Event& e) {
            const std::string target = e.target ? e.target->name() : "(gone)";
            std::string line = std::string(display::eventTypeName(e.type)) + " " + target;
            if (e.type == display::EventType::Swipe)
                line += " " + std::to_string(e.offsetX) + "," + std::to_string(e.offsetY);
            lines.push_back(line + "@" + e.currentTarget->name());
            if (e.target == e.currentTarget) own.push_back(line);
        };
    }
    // Listens on an element for every pointer event.
    void watch(display::Element& e) {
        using display::EventType;
        for (auto type : {EventType::Press, EventType::Release, EventType::Over, EventType::Out, EventType::Swipe})
            e.on(type, recorder());
    }
    void clear() {
        lines.clear();
        own.clear();
    }

    std::vector<std::string> lines; // every delivery, bubbling included
    std::vector<std::string> own;   // deliveries to the target itself, without "@…"
};

// A filled rectangle: a picture's stand-in for pointer tests.
inline display::RectElement* box(display::Element& parent, const std::string& name, display::Rect r) {
    auto* e = parent.add<display::RectElement>(name, display::Rect{0, 0, r.width, r.height}, display::Color{0x808080});
    e->setPosition(r.x, r.y);
    return e;
}

} // namespace pupitre::test
