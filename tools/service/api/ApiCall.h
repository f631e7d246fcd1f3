#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace pupitre::service {

// One API request after the session check: who asks, and what.
struct ApiCall {
    std::string member;
    std::string user;
    std::string sessionDigest;
    std::string method;
    // The path after "/api/", decoded, split at "/".
    std::vector<std::string> segments;
    std::map<std::string, std::string> query;
    std::string body;
    std::string contentType; // lower case, without parameters
    // The revision of If-Match, without its quotes; nothing when absent.
    std::optional<std::string> ifMatch;

    bool flag(const std::string& name) const {
        auto it = query.find(name);
        return it != query.end() && (it->second == "1" || it->second == "true");
    }
};

} // namespace pupitre::service
