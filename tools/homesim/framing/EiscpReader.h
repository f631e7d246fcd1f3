#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace pupitre::homesim {

// Finds eISCP frames in a byte stream ("ISCP", header size, data size, version, reserved; all
// big-endian) and gives the data of each complete frame. Frames may arrive split or joined;
// bytes that belong to no frame (plain text) are passed over.
class EiscpReader {
public:
    // The data of every frame completed by these bytes, in order.
    std::vector<std::string> feed(std::string_view bytes);

    static constexpr std::size_t minimumHeaderSize = 16;
    // Beyond this a "data size" is taken as garbage rather than waited for.
    static constexpr std::size_t largestData = 1 << 20;

private:
    // Drops what lies before the next "ISCP" (keeping a tail that may still become one).
    void skipToMagic();

    std::string pending_;
};

} // namespace pupitre::homesim
