/*
 * Computes the coordinates of a named position by arithmetic on its letters and number, for two
 * grids with different steps. Both lookups share `number` for the numeric part and give nothing
 * for a name outside their grid. In `remote` the letter sets x and the number y; in `fine` it is
 * the other way round.
 */
#include "RemoteGrid.h"

#include <array>
#include <string_view>

namespace pupitre::service {

namespace {

// Refuses a leading zero, so each position has one spelling: "7" is read, "07" is not.
std::optional<int> number(std::string_view text, int low, int high) {
    if (text.empty() || text.size() > 2 || text[0] == '0') return std::nullopt;
    int value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + (c - '0');
    }
    if (value < low || value > high) return std::nullopt;
    return value;
}

} // namespace

std::optional<RemoteGrid::Point> RemoteGrid::remote(const std::string& position) {
    if (position == "mcX1") return Point{"310", "41"};
    if (position == "mcX3") return Point{"344.95", "41"};
    if (position == "mcX2") return Point{"379", "41"};
    if (position.size() < 4 || position.compare(0, 2, "mc") != 0) return std::nullopt;
    char column = position[2];
    auto row = number(std::string_view(position).substr(3), 1, 13);
    if (!row) return std::nullopt;
    // Rows 8 to 13 lie half a step (35) below rows 1 to 6: row 1 is at 136, row 8 at 171, row 2 at
    // 206.
    int y = *row <= 7 ? 136 + 70 * (*row - 1) : 171 + 70 * (*row - 8);
    if (column >= 'A' && column <= 'F') return Point{std::to_string(39 + 68 * (column - 'A')), std::to_string(y)};
    if (column >= 'G' && column <= 'K') return Point{std::to_string(73 + 68 * (column - 'G')), std::to_string(y)};
    return std::nullopt;
}

std::optional<RemoteGrid::Point> RemoteGrid::fine(const std::string& position) {
    static constexpr std::array<std::string_view, 30> rows = {
        "A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M", "N", "O",
        "P", "Q", "R", "S", "T", "U", "V", "W", "X", "Z", "AA", "AB", "AC", "AD", "AE"};
    if (position.size() < 4 || position.compare(0, 2, "mc") != 0) return std::nullopt;
    std::string_view rest = std::string_view(position).substr(2);
    std::size_t digits = rest.find_first_of("0123456789");
    if (digits == std::string_view::npos || digits == 0) return std::nullopt;
    auto column = number(rest.substr(digits), 1, 71);
    if (!column) return std::nullopt;
    // The index in `rows` gives y, and the list has no "Y": "mcZ2" is index 24, so x is 57 and y
    // is 483.
    for (std::size_t k = 0; k < rows.size(); ++k)
        if (rows[k] == rest.substr(0, digits))
            return Point{std::to_string(40 + 17 * (*column - 1)), std::to_string(75 + 17 * int(k))};
    return std::nullopt;
}

} // namespace pupitre::service
