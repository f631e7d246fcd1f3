#include "platform/qt/QtPictures.h"

#include "platform/qt/QtPicture.h"
#include "platform/qt/QtStorage.h"

#include <QFileInfo>
#include <QImageReader>

namespace pupitre {

void QtPictures::load(const std::string& path, std::function<void(const PictureResult&)> done) {
    QMetaObject::invokeMethod(
        &context_,
        [this, path, done = std::move(done)] {
            const PictureResult result = decode(path);
            if (done) done(result);
        },
        Qt::QueuedConnection);
}

PictureResult QtPictures::decode(const std::string& path) const {
    PictureResult result;
    const auto file = storage_.resolve(path);
    if (!file) {
        result.error = "refused picture path: " + path;
        return result;
    }
    if (!QFileInfo(*file).isFile()) {
        result.error = "no picture file " + path;
        return result;
    }
    QImageReader reader(*file, "png");
    reader.setAutoDetectImageFormat(false);
    QImage image;
    if (!reader.read(&image)) {
        result.error = "cannot load picture " + path + ": " + reader.errorString().toStdString();
        return result;
    }
    // The painter's native format: drawing it needs no conversion later.
    result.picture = std::make_shared<QtPicture>(image.convertToFormat(QImage::Format_ARGB32_Premultiplied));
    result.ok = true;
    return result;
}

} // namespace pupitre
