#pragma once

#include "shell/Globals.h"

#include <optional>
#include <string>

namespace pupitre {

// The page rules shared by the remote views, and small readers of the remote-page document
// and the grids.
class RemotePages {
public:
    // The last page index: the largest n such that every page from 1 to n holds an `Action`.
    // Page 0 always exists; counting stops at the first empty index.
    static int lastPage(const pugi::xml_node& document);

    // The `Action` elements of one page, copied in document order under one `Actions` element.
    static XmlDocument actionsOfPage(const pugi::xml_node& document, int page);

    // The top-left corner of the grid point named pos, if the grid has it.
    static std::optional<std::pair<double, double>> gridPoint(const XmlDocument& grid, const std::string& pos);

    // A whole decimal integer ("12", "-1"); nothing for "", "1.5", "x", "3 ".
    static std::optional<long> integer(const std::string& text);
    // A decimal number, 0 when the text is empty, not a number or out of range.
    static double number(const std::string& text);
};

} // namespace pupitre
