/*
 * Decodes PNG files into pictures that several users can share. load queues start on the context's
 * thread; start answers from living pixels, joins a running decode or hands read to the pool, and
 * decoded brings the result back to the context's thread. Both hashes are touched only there, so
 * they need no lock. decode does the same work on the spot and neither uses nor fills them.
 */
#include "platform/qt/QtPictures.h"

#include "platform/qt/QtPicture.h"
#include "platform/qt/QtStorage.h"

#include <QFileInfo>
#include <QImageReader>

namespace pupitre {

QtPictures::QtPictures(const QtStorage& storage) : storage_(storage) {}

QtPictures::~QtPictures() { pool_.waitForDone(); }

void QtPictures::load(const std::string& path, std::function<void(const PictureResult&)> done) {
    QMetaObject::invokeMethod(
        &context_, [this, path, done = std::move(done)]() mutable { start(path, std::move(done)); },
        Qt::QueuedConnection);
}

void QtPictures::start(const std::string& path, Callback done) {
    PictureResult result;
    const auto file = storage_.resolve(path);
    if (!file) {
        result.error = "refused picture path: " + path;
        if (done) done(result);
        return;
    }
    const QFileInfo info(*file);
    if (!info.isFile()) {
        result.error = "no picture file " + path;
        if (done) done(result);
        return;
    }
    // Size and modification time stand for the content: if either differs from the record, the
    // file is decoded again.
    if (auto picture = sharedPixels(*file, info.size(), info.lastModified())) {
        result.picture = std::move(picture);
        result.ok = true;
        if (done) done(result);
        return;
    }
    auto& waiting = waiting_[*file];
    waiting.push_back(std::move(done));
    // The first caller starts the decode and later ones only join the list, which is keyed by the
    // resolved path. An error message therefore names the path as the first caller wrote it.
    if (waiting.size() > 1) return;
    QString name = *file;
    // Taken before decoding starts, so if the file changes meanwhile, its record no longer matches
    // and the next load decodes it afresh.
    qint64 size = info.size();
    QDateTime modified = info.lastModified();
    pool_.start([this, name, size, modified, path] {
        QString error;
        QImage image = read(name, error);
        std::string message = error.isEmpty() ? "" : "cannot load picture " + path + ": " + error.toStdString();
        QMetaObject::invokeMethod(
            &context_, [this, name, size, modified, image, message] { decoded(name, size, modified, image, message); },
            Qt::QueuedConnection);
    });
}

void QtPictures::decoded(const QString& file, qint64 size, const QDateTime& modified, const QImage& image,
                         const std::string& error) {
    PictureResult result;
    if (error.empty()) {
        result.picture = std::make_shared<QtPicture>(image);
        result.ok = true;
        // The record holds a weak pointer, so the pixels are freed with their last user; the entry
        // stays until a later load finds it stale or replaces it.
        shared_[file] = {size, modified, result.picture};
    } else {
        result.error = error;
    }
    // The list is taken out before any callback runs, so loads started from a nested event loop
    // build a new list instead of changing the one being walked.
    std::vector<Callback> callbacks = std::move(waiting_[file]);
    waiting_.remove(file);
    for (auto& done : callbacks)
        if (done) done(result);
}

QImage QtPictures::read(const QString& file, QString& error) {
    QImageReader reader(file, "png");
    // Without detection by content, a file in another format fails here even if Qt has a decoder
    // for it.
    reader.setAutoDetectImageFormat(false);
    QImage image;
    if (!reader.read(&image)) {
        error = reader.errorString();
        return {};
    }
    // The painter's native format: drawing it needs no conversion later.
    return image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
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
    QString error;
    QImage image = read(*file, error);
    if (!error.isEmpty()) {
        result.error = "cannot load picture " + path + ": " + error.toStdString();
        return result;
    }
    result.picture = std::make_shared<QtPicture>(image);
    result.ok = true;
    return result;
}

std::shared_ptr<const Picture> QtPictures::sharedPixels(const QString& file, qint64 size, const QDateTime& modified) {
    auto it = shared_.find(file);
    if (it == shared_.end()) return nullptr;
    auto picture = it->picture.lock();
    if (!picture || it->size != size || it->modified != modified) {
        // Stale entries are dropped when looked up, and the null answer makes start decode the
        // file.
        shared_.erase(it);
        return nullptr;
    }
    return picture;
}

} // namespace pupitre
