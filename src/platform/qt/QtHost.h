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
// orientation. There is no intent system here, so launch requests are written to standard
// error; host commands go to the channel the application gives (or to standard error without one).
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
    using CommandChannel = std::function<void(const std::string& command, const std::string& argument)>;
    void setCommandChannel(CommandChannel channel) { commandChannel_ = std::move(channel); }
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
    CommandChannel commandChannel_;
    bool gestureInput_ = false;
    bool landscapeLocked_ = false;
};

} // namespace pupitre
