#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace pupitre::service {

// One request to the JSON API (`/api/…`) as the HTTP front read it: any method, the header
// fields (names in lower case) and the whole body, within the front's bounds.
struct ApiRequest {
    std::string method;
    std::string target;
    std::vector<std::pair<std::string, std::string>> fields;
    std::string body;
    // The client's IP address as text ("127.0.0.1", "::1").
    std::string clientAddress;

    // The first field of that lower-case name, "" when absent.
    std::string field(std::string_view name) const {
        for (const auto& [key, value] : fields)
            if (key == name) return value;
        return {};
    }
    bool hasField(std::string_view name) const {
        for (const auto& entry : fields)
            if (entry.first == name) return true;
        return false;
    }

    static bool isApiTarget(std::string_view target) {
        return target == "/api" || target.substr(0, 5) == "/api/" || target.substr(0, 5) == "/api?";
    }
};

} // namespace pupitre::service
