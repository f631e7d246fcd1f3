/*
 * Packs a home's files into a ustar archive in memory and unpacks one again, stopping at the first
 * entry that breaks a rule. Writing emits a 512-byte header for each file, then its bytes, zero
 * padding and, last, an end marker. Reading walks the same blocks with one offset and puts each
 * file through header, path and content checks before it joins the result.
 */
#include "HomeArchive.h"

#include "FileListRule.h"

#include <nlohmann/json.hpp>
#include <pugixml.hpp>

#include <cstring>
#include <set>

namespace pupitre::service {

namespace {

constexpr std::size_t Block = 512;

// Writes width - 1 octal digits, zeros first, and a closing NUL: 0644 in a field of 8 becomes
// 0000644. The value must fit in those digits.
void putOctal(char* field, std::size_t width, std::size_t value) {
    std::string digits;
    do {
        digits.insert(digits.begin(), char('0' + value % 8));
        value /= 8;
    } while (value);
    digits = std::string(width - 1 - digits.size(), '0') + digits;
    std::memcpy(field, digits.data(), width - 1);
    field[width - 1] = '\0';
}

// Accepts leading spaces, then digits, then only spaces or NULs to the end of the field; a field
// without a digit gives no value.
std::optional<std::size_t> readOctal(const char* field, std::size_t width) {
    std::size_t value = 0;
    std::size_t i = 0;
    while (i < width && field[i] == ' ') ++i;
    bool any = false;
    for (; i < width && field[i] >= '0' && field[i] <= '7'; ++i) {
        // Tested before each multiplication, so the value stays near 2^43 at most and a 64-bit
        // size cannot overflow, even when rounded up to a block.
        if (value > (std::size_t(1) << 40)) return std::nullopt;
        value = value * 8 + std::size_t(field[i] - '0');
        any = true;
    }
    for (; i < width; ++i)
        if (field[i] != ' ' && field[i] != '\0') return std::nullopt;
    if (!any) return std::nullopt;
    return value;
}

std::string text(const char* field, std::size_t width) { return std::string(field, strnlen(field, width)); }

std::optional<std::string> headerFor(const std::string& path, std::size_t size) {
    char header[Block] = {};
    std::string name = path, prefix;
    if (name.size() > 100) {
        // The header has room for a name of 100 bytes and a prefix of 155, and the slash between
        // them is not stored. A 120-byte path whose last slash is at index 40 gives a prefix of 40
        // and a name of 79.
        std::size_t cut = name.rfind('/', 155);
        if (cut == std::string::npos || name.size() - cut - 1 > 100) return std::nullopt;
        prefix = name.substr(0, cut);
        name = name.substr(cut + 1);
    }
    std::memcpy(header, name.data(), name.size());
    putOctal(header + 100, 8, 0644);
    putOctal(header + 108, 8, 0);
    putOctal(header + 116, 8, 0);
    putOctal(header + 124, 12, size);
    putOctal(header + 136, 12, 0);
    header[156] = '0';
    std::memcpy(header + 257, "ustar", 6);
    std::memcpy(header + 263, "00", 2);
    std::memcpy(header + 345, prefix.data(), prefix.size());
    // The checksum counts its own field as eight spaces, so it is summed after the other fields
    // are set, then stored as six digits, a NUL and a space.
    std::memset(header + 148, ' ', 8);
    std::size_t sum = 0;
    for (unsigned char c : header) sum += c;
    putOctal(header + 148, 7, sum);
    header[155] = ' ';
    return std::string(header, Block);
}

// Returns what is wrong, or nothing when the bytes pass. The suffix picks the check, and the size
// limit comes first so that an oversized document is never parsed.
std::optional<std::string> checkContent(const std::string& path, const std::string& bytes) {
    if (path.ends_with(".xml")) {
        if (bytes.size() > HomeArchive::MaxDocument) return "document too large";
        pugi::xml_document document;
        if (!document.load_buffer(bytes.data(), bytes.size(), pugi::parse_default, pugi::encoding_utf8) ||
            !document.document_element())
            return "not a well-formed XML document";
        return std::nullopt;
    }
    if (path.ends_with(".png")) {
        if (bytes.size() > HomeArchive::MaxPicture) return "picture too large";
        if (!HomeArchive::isPng(bytes)) return "not a PNG picture";
        return std::nullopt;
    }
    if (path.ends_with(".json")) {
        if (bytes.size() > HomeArchive::MaxDocument) return "document too large";
        if (!nlohmann::json::accept(bytes)) return "not a well-formed JSON document";
        return std::nullopt;
    }
    return "not a document or a picture of a home";
}

} // namespace

bool HomeArchive::isPng(const std::string& bytes) {
    static const char signature[] = "\x89PNG\r\n\x1a\n";
    // The least possible size: 8 bytes of signature, 25 of IHDR chunk (length, type, 13 of data,
    // CRC) and 12 of an empty IEND chunk.
    if (bytes.size() < 8 + 25 + 12 || bytes.compare(0, 8, signature, 8) != 0) return false;
    auto number = [&](std::size_t at) {
        return (std::uint32_t(std::uint8_t(bytes[at])) << 24) | (std::uint32_t(std::uint8_t(bytes[at + 1])) << 16) |
               (std::uint32_t(std::uint8_t(bytes[at + 2])) << 8) | std::uint32_t(std::uint8_t(bytes[at + 3]));
    };
    if (number(8) != 13 || bytes.compare(12, 4, "IHDR") != 0) return false;
    std::uint32_t width = number(16), height = number(20);
    if (width == 0 || height == 0 || width > 16384 || height > 16384) return false;
    return bytes.compare(bytes.size() - 8, 4, "IEND") == 0;
}

std::string HomeArchive::write(const std::vector<File>& files) {
    std::string out;
    for (const auto& [path, bytes] : files) {
        std::optional<std::string> header = headerFor(path, bytes.size());
        if (!header) continue;
        out += *header;
        out += bytes;
        // 700 bytes leave 188 in the last block and get 324 zeros; the outer remainder keeps 1024
        // bytes from getting a whole extra block.
        out.append((Block - bytes.size() % Block) % Block, '\0');
    }
    out.append(2 * Block, '\0');
    return out;
}

// The list counts only when no fault is returned: files read before a fault stay in it.
std::optional<HomeArchive::Fault> HomeArchive::read(const std::string& archive, std::vector<File>& files) {
    files.clear();
    if (archive.size() > MaxArchive) return Fault{"", "archive too large"};
    if (archive.size() % Block != 0) return Fault{"", "not a tar archive"};
    std::set<std::string> seen;
    std::size_t at = 0;
    bool ended = false;
    while (at + Block <= archive.size()) {
        const char* header = archive.data() + at;
        if (std::all_of(header, header + Block, [](char c) { return c == '\0'; })) {
            ended = true;
            break;
        }
        std::size_t sum = 0;
        for (std::size_t i = 0; i < Block; ++i) sum += (i >= 148 && i < 156) ? ' ' : std::uint8_t(header[i]);
        std::optional<std::size_t> stored = readOctal(header + 148, 8);
        if (!stored || *stored != sum) return Fault{"", "not a tar archive (checksum)"};
        std::string name = text(header, 100);
        std::string prefix = std::memcmp(header + 257, "ustar", 5) == 0 ? text(header + 345, 155) : std::string();
        std::string path = prefix.empty() ? name : prefix + "/" + name;
        std::optional<std::size_t> size = readOctal(header + 124, 12);
        if (!size) return Fault{path, "unreadable size"};
        char type = header[156];
        at += Block;
        std::size_t padded = (*size + Block - 1) / Block * Block;
        if (padded > archive.size() - at) return Fault{path, "cut short"};
        if (type == '5') { // a folder: made as its files need it
            if (*size != 0) return Fault{path, "not a plain file"};
            continue;
        }
        if (type != '0' && type != '\0') return Fault{path, "not a plain file"};
        while (path.size() > 2 && path.compare(0, 2, "./") == 0) path = path.substr(2);
        if (!FileListRule::isSafeRelativePath(path)) return Fault{path, "unsafe path"};
        // Leading "./" is gone by now, so "./salles.xml" and "salles.xml" count as the same file.
        if (!seen.insert(path).second) return Fault{path, "twice in the archive"};
        if (seen.size() > MaxEntries) return Fault{path, "too many files"};
        std::string bytes = archive.substr(at, *size);
        if (auto wrong = checkContent(path, bytes)) return Fault{path, *wrong};
        files.emplace_back(path, std::move(bytes));
        at += padded;
    }
    // An empty archive passes the size test with zero blocks and is refused here, like one that
    // lost its end marker.
    if (!ended) return Fault{"", "not a tar archive (no end)"};
    return std::nullopt;
}

} // namespace pupitre::service
