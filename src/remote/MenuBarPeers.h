#pragma once

namespace pupitre {

// What the home screen tells the menu bars when the room changes. The bars implement these;
// the home screen finds them on the root's fields with dynamic_cast.

// The AV menu bar (`clipSequencesAV`).
class AvRoomChangeView {
public:
    virtual ~AvRoomChangeView() = default;
    virtual void surChangementDeSalle() = 0;
};

// The home-automation menu bar (`clipSequencesDOM`): reloads the room's sequences.
class DomRoomChangeView {
public:
    virtual ~DomRoomChangeView() = default;
    virtual void chargeSequenceDom() = 0;
};

} // namespace pupitre
