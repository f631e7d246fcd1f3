#pragma once

#include "platform/Loop.h"
#include "platform/Pictures.h"
#include "platform/Storage.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace pupitre::test {

// Reads pictures from the (test) storage and completes on the next loop turn. A file holds
// either a real PNG (its header gives the size) or the stand-in text "picture WxH".
class FakePictures : public Pictures {
public:
    FakePictures(Loop& loop, const Storage& storage) : loop_(loop), storage_(storage) {}
    void load(const std::string& path, std::function<void(const PictureResult&)> done) override;

    static std::string encode(int width, int height);
    std::vector<std::string> loads; // every path asked for, in order

    // A slow decode: loads of a held path wait until it is let go, then complete on the next
    // loop turn (later loads complete as usual).
    void hold(const std::string& path) { held_[path]; }
    void letGo(const std::string& path);

private:
    std::map<std::string, std::vector<std::function<void()>>> held_;
    Loop& loop_;
    const Storage& storage_;
};

class FakePicture : public Picture {
public:
    FakePicture(int w, int h, std::string path) : w_(w), h_(h), path(std::move(path)) {}
    int width() const override { return w_; }
    int height() const override { return h_; }

private:
    int w_, h_;

public:
    std::string path;
};

} // namespace pupitre::test
