/*
 * Reads page numbers, page contents and grid points out of remote documents. It holds no state,
 * and malformed text yields no value or 0 instead of an error.
 */
#include "remote/RemotePages.h"

#include "platform/NumberText.h"

#include <charconv>
#include <cstdlib>
#include <set>

namespace pupitre {

std::optional<long> RemotePages::integer(const std::string& text) {
    long value = 0;
    const char* first = text.data();
    const char* last = first + text.size();
    auto [end, error] = std::from_chars(first, last, value);
    // A value too large for long is refused as well, and so is "+3", since from_chars takes no
    // plus sign.
    if (error != std::errc{} || end != last || first == last) return std::nullopt;
    return value;
}

double RemotePages::number(const std::string& text) { return NumberText::decimalOr(text, 0); }

int RemotePages::lastPage(const pugi::xml_node& document) {
    std::set<long> pages;
    for (pugi::xml_node action : document.children("Action"))
        if (auto page = integer(action.attribute("Page").value())) pages.insert(*page);
    // Pages 0, 1, 2 and 4 give 2: the gap at 3 ends the count, and page 4 is left out.
    int last = 0;
    while (pages.count(last + 1)) ++last;
    return last;
}

XmlDocument RemotePages::actionsOfPage(const pugi::xml_node& document, int page) {
    auto list = std::make_shared<pugi::xml_document>();
    pugi::xml_node actions = list->append_child("Actions");
    // An Action whose Page is missing or malformed has no integer and matches no page.
    for (pugi::xml_node action : document.children("Action"))
        if (integer(action.attribute("Page").value()) == page) actions.append_copy(action);
    return list;
}

std::optional<std::pair<double, double>> RemotePages::gridPoint(const XmlDocument& grid, const std::string& pos) {
    if (!grid || pos.empty()) return std::nullopt;
    pugi::xml_node point = grid->document_element().find_child_by_attribute("Point", "Pos", pos.c_str());
    if (!point) return std::nullopt;
    return std::make_pair(number(point.child_value("PosX")), number(point.child_value("PosY")));
}

} // namespace pupitre
