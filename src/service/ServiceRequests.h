#pragma once

#include "platform/Alive.h"
#include "platform/Platform.h"
#include "service/ServiceAnswer.h"
#include "service/RequestIdentity.h"

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace pupitre {

// Forms every request to the configuration service: base, endpoint and command, identity,
// the request's own keys, and the cache-buster; in local mode reads the named file instead.
class ServiceRequests {
public:
    // Service requests fail like a network error after this long without data.
    static constexpr int IdleTimeoutMs = 30'000;

    enum class Base { SiteURL, SiteDistant };
    // Which identity keys follow the command.
    enum class Identity { Full, MemberOnly, MemberAndSkin, None };

    struct Request {
        std::string endpoint = {}; // "Salle.php"
        std::string command = {};  // "fgetAll"
        std::vector<std::pair<std::string, std::string>> keys = {};
        std::string localFile = {}; // read instead in local mode ("" when the service alone answers)
        Base base = Base::SiteURL;
        Identity identity = Identity::Full;
    };

    using Callback = std::function<void(const ServiceAnswer&)>;

    ServiceRequests(Platform& platform, RequestIdentitySource identity);

    // The URL (online) or file name (local mode) the request goes to.
    std::string target(const Request& request) const;
    bool readsLocally(const Request& request) const;
    void send(const Request& request, Callback done);

    // A plain file of the service (no query): the catalogue, a configuration file. Bytes are a
    // picture's, bounded by HttpRequest::PictureLimit; text a document's, by DocumentLimit.
    void getFile(const std::string& relativeUrl, bool wantBytes, std::function<void(const HttpResult&)> done,
                 std::function<void(std::int64_t received, std::int64_t total)> progress = {});
    void getDocument(const std::string& relativeUrl, Callback done);

private:
    std::string onlineUrl(const Request& request) const;
    void readLocal(const std::string& file, Callback done);

    Platform& platform_;
    RequestIdentitySource identity_;
    Alive alive_;
};

} // namespace pupitre
