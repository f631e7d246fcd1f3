/*
 * Decides whether a downloaded file can be kept, answering with a description of the first problem
 * found or an empty string. The transfer itself is judged first, then its length, and only then
 * the content, by a test chosen from the type. A type that is neither "xml" nor starts with "img"
 * passes on transfer and length alone.
 */
#include "service/DownloadCheck.h"

#include <pugixml.hpp>

#include <algorithm>
#include <cctype>

namespace pupitre {

namespace {

// The literal also holds a terminating NUL, so comparisons use sizeof - 1, the 8 bytes of the
// signature.
constexpr char PngSignature[] = "\x89PNG\r\n\x1a\n";

bool isHtml(const char* name) {
    std::string lower(name);
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return lower == "html";
}

std::string documentProblem(const std::string& body) {
    pugi::xml_document document;
    const pugi::xml_parse_result parsed = document.load_buffer(body.data(), body.size());
    if (!parsed) return std::string("not well-formed XML (") + parsed.description() + ")";
    if (!document.document_element()) return "no document element";
    // An error page of a web server in front of the service may well be well-formed.
    if (isHtml(document.document_element().name())) return "an HTML page instead of a document";
    return {};
}

std::string pictureProblem(const std::string& body) {
    if (std::int64_t(body.size()) > HttpRequest::PictureLimit)
        return "picture larger than " + std::to_string(HttpRequest::PictureLimit) + " bytes";
    // A body shorter than the signature, even an empty one, simply compares unequal.
    if (body.compare(0, sizeof PngSignature - 1, PngSignature) != 0) return "not a PNG picture";
    return {};
}

} // namespace

std::string DownloadCheck::problem(const std::string& type, const HttpResult& result) {
    if (!result.ok) return result.error.empty() ? "failed" : result.error;
    // A negative announced length skips this test. With 1000 announced and 900 received, the
    // answer is "900 bytes of the 1000 announced".
    if (result.announcedLength >= 0 && std::int64_t(result.body.size()) != result.announcedLength)
        return std::to_string(result.body.size()) + " bytes of the " + std::to_string(result.announcedLength) +
               " announced";
    if (type == "xml") return documentProblem(result.body);
    if (type.rfind("img", 0) == 0) return pictureProblem(result.body);
    return {};
}

} // namespace pupitre
