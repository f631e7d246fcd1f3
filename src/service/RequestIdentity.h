#pragma once

#include <functional>
#include <string>

namespace pupitre {

// What request building reads of the member's state. The owner of that state hands over a
// function that is asked afresh at each request, so a request carries what holds when it goes.
struct RequestIdentity {
    bool localMode = false;   // the panel works from its local copy (`CfgLocale` "1")
    std::string currentBase;  // `siteURL`
    std::string remoteBase;   // `siteDistant`
    std::string memberKey;    // `KMembre`
    std::string userName;     // `Pseudo`
    std::string password;     // `MDP`
    std::string skin;         // the terminal's skin key
    std::string fullIdentity; // the identity keys of an ordinary request ("&KMembre=…&KTerminal=…")
};

using RequestIdentitySource = std::function<RequestIdentity()>;

} // namespace pupitre
