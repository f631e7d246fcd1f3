/*
 * Answers picture loads with a size taken from the stored bytes, without decoding pixels. load()
 * wraps the work in a closure that goes to the loop, or into held_ while its path is held; letGo()
 * posts the waiting closures in their order.
 */
#include "FakePictures.h"

#include <cstdio>
#include <memory>

namespace pupitre::test {

std::string FakePictures::encode(int width, int height) {
    return "picture " + std::to_string(width) + "x" + std::to_string(height);
}

static bool parseSize(const std::string& bytes, int& w, int& h) {
    // The 24 bytes reach to the end of the PNG height: width at 16 to 19, height at 20 to 23, high
    // byte first, so 00 00 01 40 is 320.
    if (bytes.size() >= 24 && bytes.compare(0, 8, "\x89PNG\r\n\x1a\n") == 0) {
        auto be32 = [&](std::size_t at) {
            return int((unsigned char)bytes[at] << 24 | (unsigned char)bytes[at + 1] << 16 |
                       (unsigned char)bytes[at + 2] << 8 | (unsigned char)bytes[at + 3]);
        };
        w = be32(16);
        h = be32(20);
        return true;
    }
    return std::sscanf(bytes.c_str(), "picture %dx%d", &w, &h) == 2;
}

void FakePictures::load(const std::string& path, std::function<void(const PictureResult&)> done) {
    loads.push_back(path);
    auto complete = [this, path, done] {
        PictureResult r;
        int w = 0, h = 0;
        // Read when the closure runs, so a held load sees the file as it is after letGo().
        auto bytes = storage_.read(path);
        if (bytes && parseSize(*bytes, w, h)) {
            r.ok = true;
            r.picture = std::make_shared<FakePicture>(w, h, path);
        } else {
            r.error = "cannot load " + path;
        }
        done(r);
    };
    if (auto held = held_.find(path); held != held_.end()) held->second.push_back(std::move(complete));
    else loop_.post(std::move(complete));
}

void FakePictures::letGo(const std::string& path) {
    auto held = held_.find(path);
    if (held == held_.end()) return;
    for (auto& complete : held->second) loop_.post(std::move(complete));
    held_.erase(held);
}

} // namespace pupitre::test
