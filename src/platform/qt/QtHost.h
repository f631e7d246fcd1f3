#pragma once

#include "platform/Host.h"

#include <QBuffer>
#include <QObject>
#include <QPointer>

#include <memory>

class QAudioSink;
class QScreen;

namespace pupitre {

// The desktop host: the system clipboard, a click synthesised in memory, the screen's
// orientation. There is no intent system and no host command channel here, so those requests
// are written to standard error.
class QtHost : public Host {
public:
    QtHost();
    ~QtHost() override;
    QtHost(const QtHost&) = delete;
    QtHost& operator=(const QtHost&) = delete;

    std::string clipboardText() const override;
    void playClickSound() override;
    bool openIntentUri(const std::string& uri) override;
    void quit() override;
    void hostCommand(const std::string& command, const std::string& argument) override;
    void lockLandscape() override;
    void onOrientationChange(std::function<void(bool portrait)> listener) override;
    void setGestureInput(bool on) override;

    // What the window reads to decide how touches are reported.
    bool gestureInput() const { return gestureInput_; }
    bool landscapeLocked() const { return landscapeLocked_; }

private:
    bool openClickSink();
    void watchScreen(QScreen* screen);

    QObject context_;
    QPointer<QObject> watchedScreen_;
    QBuffer click_;
    std::unique_ptr<QAudioSink> sink_;
    bool sinkUnavailable_ = false;
    std::function<void(bool)> orientationListener_;
    bool gestureInput_ = false;
    bool landscapeLocked_ = false;
};

} // namespace pupitre
