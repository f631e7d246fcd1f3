/*
 * Builds the status bar's texts purely from the values passed in, keeping no state between calls.
 */
#include "shell/StatusBarTexts.h"

#include <cstdio>
#include <cstring>

namespace pupitre::StatusBarTexts {

namespace {

std::string twoDigits(int n) {
    char text[16];
    std::snprintf(text, sizeof text, "%02d", n);
    return text;
}

} // namespace

std::optional<std::string> dateTime(const LocalTime& now, bool date, bool time) {
    if (!date && !time) return std::nullopt;
    std::string text;
    if (date) text = twoDigits(now.day) + "/" + twoDigits(now.month) + "/" + std::to_string(now.year);
    // The leading space belongs to the time even without a date, so five past nine alone gives "
    // 09:05:00".
    if (time) text += " " + twoDigits(now.hour) + ":" + twoDigits(now.minute) + ":" + twoDigits(now.second);
    return text;
}

std::string counter(const pugi::xml_node& summary) {
    // Tells an empty summary, which gives "", from one whose messages are all read, which gives "0
    // message".
    if (!summary.child("Message")) return "";
    int unread = 0;
    for (pugi::xml_node message : summary.children("Message"))
        if (std::strcmp(message.attribute("Vu").value(), "0") == 0) ++unread;
    return std::to_string(unread) + (unread >= 2 ? " messages" : " message");
}

} // namespace pupitre::StatusBarTexts
