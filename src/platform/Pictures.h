#pragma once

#include <functional>
#include <memory>
#include <string>

namespace pupitre {

// A decoded picture; the platform's own type behind it.
class Picture {
public:
    virtual ~Picture() = default;
    virtual int width() const = 0;
    virtual int height() const = 0;
};

struct PictureResult {
    bool ok = false;
    std::shared_ptr<const Picture> picture;
    std::string error;
};

// Loads PNG files of the private storage, asynchronously, afresh each time.
class Pictures {
public:
    virtual ~Pictures() = default;
    virtual void load(const std::string& path, std::function<void(const PictureResult&)> done) = 0;
};

} // namespace pupitre
