/*
 * Builds Answer values for the JSON API: a document, a refusal or an empty success. A refusal
 * takes its texts from ApiMessages and is then sent through json, so both share one content type
 * and one way of writing the body.
 */
#include "ApiReply.h"

#include "ApiMessages.h"

namespace pupitre::service {

Answer ApiReply::json(int status, const Json& body, const std::string& revision) {
    Answer answer;
    answer.status = status;
    answer.contentType = "application/json; charset=utf-8";
    // Written on one line (-1). Invalid UTF-8 is replaced instead of making dump throw, so a badly
    // encoded stored text cannot prevent the answer.
    answer.body = body.dump(-1, ' ', false, Json::error_handler_t::replace);
    if (!revision.empty()) answer.headers.emplace_back("ETag", etag(revision));
    return answer;
}

Answer ApiReply::error(int status, const std::string& key, const std::string& field, Json extra) {
    ApiMessages::Text text = ApiMessages::of(key);
    Json error = {{"status", status}, {"key", key}};
    if (!field.empty()) error["field"] = field;
    error["message"] = {{"fr", text.fr}, {"en", text.en}};
    // Added last, beside "key" and "message": an extra member of the same name replaces the
    // standard one.
    for (auto& [name, value] : extra.items()) error[name] = value;
    Answer answer = json(status, Json{{"error", error}});
    answer.messageKey = key;
    return answer;
}

Answer ApiReply::noContent() {
    Answer answer;
    answer.status = 204;
    answer.contentType = "application/json; charset=utf-8";
    return answer;
}

} // namespace pupitre::service
