/*
 * Builds the service's replies, each starting from the defaults of Answer and changing only what
 * differs. serverError builds on message, and message on document, so all three are XML with
 * status 200; busy and unavailable build on plain and add a retry delay to their 503.
 */
#include "Answer.h"

#include "XmlText.h"

namespace pupitre::service {

Answer Answer::document(const pugi::xml_document& document) {
    Answer answer;
    answer.body = XmlText::serialize(document);
    return answer;
}

Answer Answer::message(const std::string& catalogueKey) {
    pugi::xml_document document;
    XmlText::newRoot(document, "Reponse").append_child("Msg").text().set(catalogueKey.c_str());
    Answer answer = Answer::document(document);
    answer.messageKey = catalogueKey;
    return answer;
}

Answer Answer::serverError(const std::string& failedFile, const std::string& reason) {
    // The client gets only the general server message; the file and the reason stay in fields
    // outside the body.
    Answer answer = message(Messages::Server);
    answer.failedFile = failedFile;
    answer.failure = reason;
    return answer;
}

Answer Answer::plain(int status, const std::string& text) {
    Answer answer;
    answer.status = status;
    answer.contentType = "text/plain; charset=utf-8";
    answer.body = text;
    return answer;
}

Answer Answer::bytes(const std::string& contentType, std::string body) {
    Answer answer;
    answer.contentType = contentType;
    answer.body = std::move(body);
    return answer;
}

Answer Answer::shared(const std::string& contentType, std::shared_ptr<const std::string> body) {
    Answer answer;
    answer.contentType = contentType;
    // The text is not copied, and body stays empty because content() prefers sharedBody whenever
    // it is set.
    answer.sharedBody = std::move(body);
    return answer;
}

Answer Answer::busy() {
    Answer answer = plain(503, "busy: try again in a moment\n");
    answer.retryAfterSeconds = 1;
    return answer;
}

Answer Answer::unavailable(const std::string& reason) {
    Answer answer = plain(503, "storage unavailable: try again in a moment\n");
    answer.retryAfterSeconds = 1;
    // Kept out of the text sent, which names no cause.
    answer.failure = reason;
    return answer;
}

} // namespace pupitre::service
