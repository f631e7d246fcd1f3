#pragma once

#include "platform/display/Stage.h"

#include <string>

namespace pupitre {

// The text that the automation's "dump" writes: the stage's tree as indented JSON with the
// root's state at the top. A text that is not valid UTF-8 (a label from a document, typed
// bytes) is written with the replacement character, as the screen draws it: the dump never
// fails on what it shows.
class TreeDump {
public:
    static std::string text(const display::Stage& stage, const std::string& state);
};

} // namespace pupitre
