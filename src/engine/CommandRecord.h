#pragma once

#include <pugixml.hpp>

#include <optional>
#include <string>

namespace pupitre {

// Reading a command record: an XML element whose children the engine reads by name. A missing
// child reads as "", every value is text, and the first occurrence of a name counts.
class CommandRecord {
public:
    static std::string field(pugi::xml_node record, const char* name);
    static bool hasField(pugi::xml_node record, const char* name);

    // `URL_Prfx` followed by `Cd_IR` whose first "{MATERIEL_IP}" becomes the text of `URL`.
    static std::string commandText(pugi::xml_node record);

    // A decimal number with white space around it allowed; "" reads as 0; nothing when the
    // text is not a number.
    static std::optional<double> number(const std::string& text);
    // The number, or 0 when the text is not one.
    static double numberOrZero(const std::string& text);
    // Shortest decimal form: 67, 47.5, -3.
    static std::string formatNumber(double value);

    // Text helpers shared by the drivers.
    static std::string replaceFirst(std::string text, const std::string& what, const std::string& with);
    static std::string trim(const std::string& text);
    static std::string upper(std::string text);
    static bool contains(const std::string& text, const std::string& part) {
        return text.find(part) != std::string::npos;
    }
    static bool startsWith(const std::string& text, const std::string& prefix) {
        return text.compare(0, prefix.size(), prefix) == 0;
    }
};

} // namespace pupitre
