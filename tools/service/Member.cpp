/*
 * Tests the form of a room key before looking it up among the member's rooms; an unreadable room
 * list gives a server error, not a refusal.
 */
#include "Member.h"

#include "FileListRule.h"
#include "XmlText.h"

namespace pupitre::service {

std::optional<Answer> Member::refuseRoom(const std::string& room) {
    if (!FileListRule::isKey(room)) return Answer::message(Messages::Request);
    Loaded rooms = load("salles.xml");
    if (!rooms.ok()) return Answer::serverError(rooms.failedFile, rooms.error);
    if (!XmlText::withChild(rooms.root(), "Salle", "KElement", room)) return Answer::message(Messages::Request);
    return std::nullopt;
}

} // namespace pupitre::service
