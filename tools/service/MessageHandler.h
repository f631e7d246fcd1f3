#pragma once

#include "Routes.h"

#include <functional>
#include <mutex>

namespace pupitre::service {

// The messages broadcast to the member ("Message.php": getDiffuses, getDiffusesDetail,
// marquer, supprimerDiffuse), kept in the member's own "messages.xml". A change reads, edits
// and writes that file under one lock, so two changes arriving together cannot undo each other.
class MessageHandler {
public:
    void addRoutes(Routes& routes);

private:
    using Edit = std::function<void(pugi::xml_node messages, pugi::xml_node message)>;

    Answer summary(Member& member);
    // Applies the edit to the message named by the call's KMessage; refuses an unknown key.
    Answer change(const Call& call, Member& member, const Edit& edit);

    std::mutex changes_;
};

} // namespace pupitre::service
