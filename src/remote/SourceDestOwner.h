#pragma once

namespace pupitre {

// What the source and destination dialog uses of the remote view that opened it.
class SourceDestOwner {
public:
    virtual ~SourceDestOwner() = default;
    // Hides the view, the dialog with it.
    virtual void masquer() = 0;
    // Shows the view again without the dialog: the activity of the choice could not be loaded.
    virtual void backToRemote() = 0;
};

} // namespace pupitre
