#pragma once

#include "platform/Pictures.h"

#include <QDateTime>
#include <QHash>
#include <QImage>
#include <QObject>
#include <QString>
#include <QThreadPool>

#include <memory>
#include <vector>

namespace pupitre {

class QtStorage;

// PNG files of the private storage decoded with Qt. Decoding runs on worker threads and every
// answer comes back on the loop, on a later turn, so the caller never gets it during the call.
// Every load looks at the file afresh; the decoded pixels of a file that has not changed since
// are shared while something still shows them (twenty room buttons decode their picture once,
// and loads of one file that overlap wait for the same decode).
class QtPictures : public Pictures {
public:
    explicit QtPictures(const QtStorage& storage);
    ~QtPictures() override;

    void load(const std::string& path, std::function<void(const PictureResult&)> done) override;

    // Decodes at once, on the calling thread.
    PictureResult decode(const std::string& path) const;

private:
    using Callback = std::function<void(const PictureResult&)>;
    struct Shared {
        qint64 size = -1;
        QDateTime modified;
        std::weak_ptr<const Picture> picture;
    };
    void start(const std::string& path, Callback done);
    void decoded(const QString& file, qint64 size, const QDateTime& modified, const QImage& image,
                 const std::string& error);
    std::shared_ptr<const Picture> sharedPixels(const QString& file, qint64 size, const QDateTime& modified);
    static QImage read(const QString& file, QString& error);

    const QtStorage& storage_;
    QObject context_;
    QHash<QString, Shared> shared_;
    QHash<QString, std::vector<Callback>> waiting_;
    // Last, so that it is destroyed first: its destructor waits for the workers, whose answers
    // still queued for the context then go with it.
    QThreadPool pool_;
};

} // namespace pupitre
