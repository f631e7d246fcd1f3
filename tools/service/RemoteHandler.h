#pragma once

#include "Routes.h"

namespace pupitre::service {

// Remote pages and their edits ("Interface.php": fgetSome, fcreer, fsetPosMatrice, fsupprimer;
// "InterfaceTU.php": fgetSome). A change is checked (the equipment, the action, the cell and the
// page exist and belong to the member), then written before the answer; a refused change
// answers a Msg and changes nothing.
class RemoteHandler {
public:
    void addRoutes(Routes& routes);

    // The largest page index allowed in an edit: pages are added one at a time after the last.
    static constexpr int MaxPage = 99;

private:
    Answer equipmentPage(const Call& call, Member& member);
    Answer activityPage(const Call& call, Member& member);
    Answer place(const Call& call, Member& member);
    Answer move(const Call& call, Member& member);
    Answer remove(const Call& call, Member& member);
};

// Checks shared by the change requests.
struct EditKeys {
    static bool isPage(const std::string& page);
    static bool isNumber(const std::string& text);
};

Answer doneAnswer();

} // namespace pupitre::service
