#pragma once

#include <pugixml.hpp>

namespace pupitre {

// Implemented by pressed elements that carry a command record and a press counter (the action
// buttons of remote pages). The engine reaches it through its press feedback and resets the
// counter of a coupled sequence action at the end of a press (EffetUp).
class PressedCommand {
public:
    virtual ~PressedCommand() = default;
    // The record built at the last accepted press (`Commande`); a null node when none.
    virtual pugi::xml_node Commande() const = 0;
    // The press counter `iNbPressed`.
    virtual int nbPressed() const = 0;
    virtual void setNbPressed(int count) = 0;
};

} // namespace pupitre
