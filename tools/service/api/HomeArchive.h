#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace pupitre::service {

// One home as a tar archive (ustar) in the data-folder layout, paths relative to the member's
// folder. Reading checks every entry before anything is used: plain files only, safe relative
// paths, bounded sizes and count, well-formed XML and JSON, real PNG pictures.
class HomeArchive {
public:
    using File = std::pair<std::string, std::string>; // path, bytes

    static std::string write(const std::vector<File>& files);

    struct Fault {
        std::string path; // the entry at fault ("" for the archive as a whole)
        std::string reason;
    };
    // The files, or the first fault.
    static std::optional<Fault> read(const std::string& archive, std::vector<File>& files);

    // The PNG signature, a first IHDR chunk of sane size and a last IEND chunk.
    static bool isPng(const std::string& bytes);

    static constexpr std::size_t MaxArchive = 32 * 1024 * 1024;
    static constexpr std::size_t MaxDocument = 4 * 1024 * 1024;
    static constexpr std::size_t MaxPicture = 2 * 1024 * 1024;
    static constexpr std::size_t MaxEntries = 5000;
};

} // namespace pupitre::service
