#pragma once

#include <string>

namespace pupitre {

struct ApplicationSettings {
    // Base URL of the configuration service (scheme, host, "app/").
    std::string serviceBase = PUPITRE_SERVICE_URL;
    // The status bar's pace, in ms: its first message poll after it shows, and its tick while
    // the message centre is open (the count is polled again at the first tick after the close).
    int firstMessagePollMs = 10000;
    int messageCentreTickMs = 5000;
};

} // namespace pupitre
