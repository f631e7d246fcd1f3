#pragma once

#include "platform/LocalTime.h"

#include <pugixml.hpp>

#include <optional>
#include <string>

namespace pupitre {

// The texts the status bar shows, from the clock and from the unread summary.
namespace StatusBarTexts {

// "dd/mm/yyyy", " hh:mm:ss" or "dd/mm/yyyy hh:mm:ss"; nothing when neither is shown (the text
// is then never set).
std::optional<std::string> dateTime(const LocalTime& now, bool date, bool time);

// "N message" for 0 or 1 unread, "N messages" from 2; "" when the summary lists no message.
// A message counts as unread when its `Vu` attribute is "0".
std::string counter(const pugi::xml_node& summary);

} // namespace StatusBarTexts

} // namespace pupitre
