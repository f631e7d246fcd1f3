#include "StaticFiles.h"

#include <array>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <optional>
#include <system_error>
#include <utility>

namespace pupitre::service {

namespace fs = std::filesystem;

namespace {

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Decodes one path segment; nothing when an escape is malformed or hides a separator or a
// control character (an escaped "/" must not become a second segment once decoded).
std::optional<std::string> decodeSegment(const std::string& raw) {
    std::string out;
    for (std::size_t i = 0; i < raw.size(); ++i) {
        char c = raw[i];
        if (c == '%') {
            if (i + 2 >= raw.size()) return std::nullopt;
            int high = hexValue(raw[i + 1]), low = hexValue(raw[i + 2]);
            if (high < 0 || low < 0) return std::nullopt;
            c = char(high * 16 + low);
            i += 2;
        }
        if (c == '/' || c == '\\' || static_cast<unsigned char>(c) < 0x20 || c == 0x7f) return std::nullopt;
        out += c;
    }
    return out;
}

// A short, stable tag of the content, so a browser can tell a changed file from the one it has.
std::string entityTag(const std::string& body) {
    std::uint64_t hash = 1469598103934665603ull; // FNV-1a
    for (unsigned char c : body) {
        hash ^= c;
        hash *= 1099511628211ull;
    }
    static const char digits[] = "0123456789abcdef";
    std::string tag = "\"";
    for (int shift = 60; shift >= 0; shift -= 4) tag += digits[(hash >> shift) & 0xf];
    return tag + '-' + std::to_string(body.size()) + '"';
}

Answer missing() {
    Answer answer = Answer::plain(404, "not found\n");
    StaticFiles::addBrowserHeaders(answer);
    return answer;
}

} // namespace

StaticFiles::StaticFiles(const fs::path& root) {
    std::error_code error;
    if (root.empty()) return;
    fs::path canonical = fs::canonical(root, error);
    if (!error && fs::is_directory(canonical, error)) root_ = canonical;
}

std::optional<std::string> StaticFiles::contentTypeOf(const std::string& name) {
    static const std::array<std::pair<const char*, const char*>, 11> types{{
        {".html", "text/html; charset=utf-8"},
        {".js", "text/javascript; charset=utf-8"},
        {".mjs", "text/javascript; charset=utf-8"},
        {".css", "text/css; charset=utf-8"},
        {".json", "application/json; charset=utf-8"},
        {".xml", "application/xml; charset=utf-8"},
        {".svg", "image/svg+xml"},
        {".png", "image/png"},
        {".ico", "image/x-icon"},
        {".woff2", "font/woff2"},
        {".txt", "text/plain; charset=utf-8"},
    }};
    for (const auto& [extension, type] : types) {
        std::size_t length = std::char_traits<char>::length(extension);
        if (name.size() > length && name.compare(name.size() - length, length, extension) == 0) return type;
    }
    return std::nullopt;
}

std::optional<std::string> StaticFiles::relativeFile(const std::string& rawPath) {
    if (rawPath.empty() || rawPath.front() != '/') return std::nullopt;
    std::string relative;
    std::size_t start = 1;
    while (true) {
        std::size_t end = rawPath.find('/', start);
        std::string raw = rawPath.substr(start, end == std::string::npos ? std::string::npos : end - start);
        bool last = end == std::string::npos;
        if (raw.empty()) {
            if (!last) return std::nullopt; // "//" or a leading empty segment
            relative += "index.html";
            break;
        }
        std::optional<std::string> segment = decodeSegment(raw);
        // "." and ".." never name a file here, and hidden names (".git") are never served.
        if (!segment || segment->empty() || segment->front() == '.') return std::nullopt;
        relative += *segment;
        if (last) break;
        relative += '/';
        start = end + 1;
    }
    if (!contentTypeOf(relative)) return std::nullopt;
    return relative;
}

// Walks the path one name at a time without following a symbolic link, so nothing outside
// the folder (nor another place inside it) can be reached through one.
std::optional<fs::path> StaticFiles::locate(const std::string& relative) const {
    fs::path current = root_;
    std::error_code error;
    for (const fs::path& name : fs::path(relative)) {
        current /= name;
        fs::file_status status = fs::symlink_status(current, error);
        if (error || fs::is_symlink(status) || !fs::exists(status)) return std::nullopt;
    }
    if (!fs::is_regular_file(fs::symlink_status(current, error)) || error) return std::nullopt;
    std::uintmax_t size = fs::file_size(current, error);
    if (error || size > MaxFileBytes) return std::nullopt;
    return current;
}

Answer StaticFiles::serve(const std::string& rawPath) const {
    if (!serving()) return missing();
    std::optional<std::string> relative = relativeFile(rawPath);
    if (!relative) return missing();
    std::optional<fs::path> file = locate(*relative);
    if (!file) return missing();
    std::ifstream in(*file, std::ios::binary);
    std::string body((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (!in.good() && !in.eof()) return missing();
    if (body.size() > MaxFileBytes) return missing();
    Answer answer = Answer::bytes(*contentTypeOf(*relative), std::move(body));
    // The files change with the repository, not with a version in their names: the browser
    // keeps them but asks again each time, so a page never runs with yesterday's module.
    answer.cacheControl = "no-cache";
    answer.headers.emplace_back("ETag", entityTag(answer.body));
    addBrowserHeaders(answer);
    return answer;
}

void StaticFiles::addBrowserHeaders(Answer& answer) {
    answer.headers.emplace_back("Content-Security-Policy",
                                "default-src 'self'; script-src 'self'; style-src 'self'; img-src 'self' blob: data:; "
                                "connect-src 'self'; font-src 'self'; object-src 'none'; base-uri 'none'; "
                                "form-action 'self'; frame-ancestors 'none'");
    answer.headers.emplace_back("X-Content-Type-Options", "nosniff");
    answer.headers.emplace_back("X-Frame-Options", "DENY");
    answer.headers.emplace_back("Referrer-Policy", "no-referrer");
}

} // namespace pupitre::service
