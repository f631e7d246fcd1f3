#pragma once

#include <pugixml.hpp>

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace pupitre::service {

// What the service sends back for one request.
struct Answer {
    int status = 200;
    std::string contentType = "text/xml; charset=utf-8";
    // What a browser may keep: the configurator's files, revalidated; never a service answer.
    std::string cacheControl = "no-store";
    std::string body;
    // In place of `body`: bytes formed once and sent as they are by every answer that shares them.
    std::shared_ptr<const std::string> sharedBody;
    // For the request log: the catalogue key of a Msg answer, and the data file that could not
    // be read when the answer is "MsgErrServeur".
    std::string messageKey;
    std::string failedFile;
    std::string failure;
    // Anything else worth a line in the log (an entry left out of a file list).
    std::string note;
    // With 503: when the client may try again.
    int retryAfterSeconds = 0;
    // Further header fields, written as given (the JSON API's cookies, revisions and policies).
    std::vector<std::pair<std::string, std::string>> headers;

    // The bytes sent.
    std::string_view content() const { return sharedBody ? std::string_view(*sharedBody) : std::string_view(body); }

    static Answer document(const pugi::xml_document& document);
    // A Msg document naming a catalogue message; HTTP 200, as the panel expects.
    static Answer message(const std::string& catalogueKey);
    static Answer serverError(const std::string& failedFile, const std::string& reason = "");
    static Answer plain(int status, const std::string& text);
    static Answer bytes(const std::string& contentType, std::string body);
    static Answer shared(const std::string& contentType, std::shared_ptr<const std::string> body);
    // HTTP 503: the sign-in checks are all taken; nothing was done.
    static Answer busy();
    // HTTP 503: the store is out of reach for now; nothing was done.
    static Answer unavailable(const std::string& reason);
};

// Catalogue keys of the service's own refusals.
namespace Messages {
inline constexpr const char* Identification = "MsgErrIdentification";
inline constexpr const char* Server = "MsgErrServeur";
inline constexpr const char* Request = "MsgErrRequete";
inline constexpr const char* Refused = "MsgErrRefus";
} // namespace Messages

} // namespace pupitre::service
