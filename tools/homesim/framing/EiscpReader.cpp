/*
 * Collects stream bytes in pending_ and cuts complete eISCP frames out of them. feed() alternates
 * between skipToMagic(), which aligns the buffer on a possible frame, and a check of the sizes,
 * until more bytes are needed.
 */
#include "framing/EiscpReader.h"

#include <algorithm>
#include <cstdint>

namespace pupitre::homesim {

namespace {

constexpr std::string_view magic = "ISCP";

std::uint32_t bigEndian32(const std::string& bytes, std::size_t at) {
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < 4; ++i) value = (value << 8) | std::uint8_t(bytes[at + i]);
    return value;
}

} // namespace

void EiscpReader::skipToMagic() {
    std::size_t at = pending_.find(magic);
    if (at != std::string::npos) {
        pending_.erase(0, at);
        return;
    }
    // Keep the longest tail that is the beginning of the magic word.
    for (std::size_t keep = std::min(pending_.size(), magic.size() - 1); keep > 0; --keep) {
        // With "abIS" pending, "IS" is kept, so that a following "CP" completes the word.
        if (std::string_view(pending_).substr(pending_.size() - keep) == magic.substr(0, keep)) {
            pending_.erase(0, pending_.size() - keep);
            return;
        }
    }
    pending_.clear();
}

std::vector<std::string> EiscpReader::feed(std::string_view bytes) {
    pending_.append(bytes);
    std::vector<std::string> frames;
    for (;;) {
        skipToMagic();
        if (pending_.size() < minimumHeaderSize) break;
        std::uint32_t headerSize = bigEndian32(pending_, 4);
        std::uint32_t dataSize = bigEndian32(pending_, 8);
        // The limits also bound the wait: no frame can ask for more than 2 MiB of pending bytes.
        if (headerSize < minimumHeaderSize || headerSize > largestData || dataSize > largestData) {
            // Dropping one byte is enough to break this match, and a real frame starting just
            // behind it is still found.
            pending_.erase(0, 1); // not a frame after all: look for the next magic word
            continue;
        }
        if (pending_.size() < std::size_t(headerSize) + dataSize) break;
        // A header size of 16 and a data size of 10 give bytes 16 to 25, and 26 bytes are dropped.
        frames.push_back(pending_.substr(headerSize, dataSize));
        pending_.erase(0, std::size_t(headerSize) + dataSize);
    }
    return frames;
}

} // namespace pupitre::homesim
