/*
 * Serves and edits a member's broadcast messages, kept in one XML file. The two reading routes
 * return either a short list of keys and seen flags or the whole file; the two changing routes
 * pass a small edit to change, which does the locking, loading, key check and saving around it.
 * The routes capture this, so the handler must outlive them.
 */
#include "MessageHandler.h"

#include "HomeHandler.h"
#include "RemoteHandler.h"
#include "XmlText.h"

namespace pupitre::service {

namespace {
constexpr const char* MessagesFile = "messages.xml";
}

void MessageHandler::addRoutes(Routes& routes) {
    routes.add("Message.php", "getDiffuses", [this](const Call&, Member& m) { return summary(m); });
    routes.add("Message.php", "getDiffusesDetail", [](const Call&, Member& m) { return answerFor(m.load(MessagesFile)); });
    routes.addChange("Message.php", "marquer", [this](const Call& c, Member& m) {
        return change(c, m, [](pugi::xml_node, pugi::xml_node message) { XmlText::setChild(message, "Vu", "1"); });
    });
    routes.addChange("Message.php", "supprimerDiffuse", [this](const Call& c, Member& m) {
        return change(c, m, [](pugi::xml_node messages, pugi::xml_node message) { messages.remove_child(message); });
    });
}

Answer MessageHandler::summary(Member& member) {
    Loaded messages = member.load(MessagesFile);
    if (!messages.ok()) return Answer::serverError(messages.failedFile, messages.error);
    pugi::xml_document document;
    pugi::xml_node root = XmlText::newRoot(document, "Messages");
    for (pugi::xml_node message : messages.root().children("Message")) {
        pugi::xml_node entry = root.append_child("Message");
        entry.append_attribute("KMessage").set_value(XmlText::child(message, "KMessage").c_str());
        // Any value but "1", a missing Vu included, is reported as "0".
        entry.append_attribute("Vu").set_value(XmlText::child(message, "Vu") == "1" ? "1" : "0");
    }
    return Answer::document(document);
}

Answer MessageHandler::change(const Call& call, Member& member, const Edit& edit) {
    // One mutex serves the whole handler, so changes by different members also wait for each
    // other. It has to be held from the load to the save.
    std::lock_guard<std::mutex> lock(changes_);
    Loaded messages = member.loadStored(MessagesFile);
    if (!messages.ok()) return Answer::serverError(messages.failedFile, messages.error);
    std::string key = call.value("KMessage");
    pugi::xml_node message = XmlText::withChild(messages.root(), "Message", "KMessage", key);
    // Both refusals come before the edit, so an edit gets a node that exists. Deleting the same
    // message a second time therefore ends here, while marking it twice succeeds.
    if (!EditKeys::isNumber(key) || !message) return Answer::message(Messages::Refused);
    edit(messages.root(), message);
    std::string error;
    if (!member.save(MessagesFile, messages.document, error))
        return Answer::serverError(member.path(MessagesFile), "cannot write: " + error);
    return doneAnswer();
}

} // namespace pupitre::service
