#pragma once

#include "platform/Pictures.h"

#include <QObject>

namespace pupitre {

class QtStorage;

// PNG files of the private storage decoded with Qt, each on a later turn of the loop so that
// the caller never gets its answer during the call. Nothing is cached: every load reads the
// file afresh.
class QtPictures : public Pictures {
public:
    explicit QtPictures(const QtStorage& storage) : storage_(storage) {}

    void load(const std::string& path, std::function<void(const PictureResult&)> done) override;

    // Decodes at once.
    PictureResult decode(const std::string& path) const;

private:
    const QtStorage& storage_;
    QObject context_;
};

} // namespace pupitre
