#pragma once

#include "Answer.h"

#include <nlohmann/json.hpp>

#include <string>

namespace pupitre::service {

using Json = nlohmann::ordered_json;

// The JSON API's answers: documents with their revision, and refusals in one shape
// {"error": {"status", "key", "field", "message": {"fr", "en"}}}.
class ApiReply {
public:
    static Answer json(int status, const Json& body, const std::string& revision = "");
    static Answer error(int status, const std::string& key, const std::string& field = "", Json extra = Json::object());
    static Answer noContent();
    // The value of an ETag for a revision ("\"…\"").
    static std::string etag(const std::string& revision) { return "\"" + revision + "\""; }
};

// A refusal found deep in a change: thrown, answered by the API router.
struct ApiRefusal {
    int status;
    std::string key;
    std::string field;
    Json extra = Json::object();
};

} // namespace pupitre::service
