#pragma once

#include <functional>
#include <string>

namespace pupitre {

// What a dialog tells its opener when it closes: the type "fermeture" and a result text (the
// IR database browser sends "CodeIRCopied" or "noCodeIR"). A copy carries the same values.
struct PopupEvent {
    static constexpr const char* POPUP_CLOSE = "fermeture";

    explicit PopupEvent(std::string type = POPUP_CLOSE, std::string PopupRes = {}, bool bubbles = true,
                        bool cancelable = false)
        : type(std::move(type)), PopupRes(std::move(PopupRes)), bubbles(bubbles), cancelable(cancelable) {}

    std::string type;
    std::string PopupRes;
    bool bubbles;
    bool cancelable;
};

using PopupListener = std::function<void(const PopupEvent&)>;

} // namespace pupitre
