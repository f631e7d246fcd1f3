#pragma once

#include "shell/FrontScreen.h"

#include <string>
#include <vector>

namespace pupitre {

struct ScreenContext;
class mcTelco;

// The multi-remote view: up to three remotes side by side, one per equipment category of the
// current activity (source, destination, third category), each 427 points wide in the slots at
// x = 0, 427 and 854. Made anew for every activity; edit mode belongs to one remote at a time,
// which moves to the right slot while the others are hidden.
class mcTelecommandes : public FrontScreen {
public:
    static constexpr double SlotWidth = 427;

    struct Slot {
        std::string name;      // "clipKCategorie1", "clipKCategorie2" or "clipKCategorie3"
        std::string category; // the category the remote shows
        double x;
    };
    // The remotes of an activity: remote 1 for the source category; remote 2 for the destination
    // when it differs, then remote 3 when the third differs from the destination; when source
    // and destination are equal, remote 3 in slot 2 whatever the third is.
    static std::vector<Slot> slotsFor(const std::string& KCategorie1, const std::string& KCategorie2,
                                      const std::string& KCategorie3);
    // Where a remote rests outside edit mode.
    static double restingX(const std::string& name, bool withRemote2);

    explicit mcTelecommandes(ScreenContext& app);

    void afficher(bool flag) override;
    void masquer() override;
    void afficheMateriels();
    // Lays the remotes out for the edit mode of one of them (on) or back (off).
    void configurer(const std::string& name, bool on);
    // The edit-mode help in the room the edited remote leaves, while edit mode is on.
    display::ElementRef TxtAideEdition;

    mcTelco* clipKCategorie1 = nullptr;
    mcTelco* clipKCategorie2 = nullptr;
    mcTelco* clipKCategorie3 = nullptr;

private:
    void showEditingHelp(bool on);
    ScreenContext& app_;
};

} // namespace pupitre
