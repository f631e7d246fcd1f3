#pragma once

#include "Routes.h"

namespace pupitre::service {

// The messages broadcast to the member ("Message.php": getDiffuses, getDiffusesDetail,
// marquer, supprimerDiffuse), kept in "messages.xml".
class MessageHandler {
public:
    void addRoutes(Routes& routes);

private:
    Answer summary(Member& member);
    Answer markRead(const Call& call, Member& member);
    Answer remove(const Call& call, Member& member);
};

} // namespace pupitre::service
