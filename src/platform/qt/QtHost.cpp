/*
 * Backs the application's host services with Qt on a desktop. The click is synthesised once at
 * construction and replayed from one buffer, through an audio sink opened at the first click and
 * then reused. Orientation news runs from the primary screen's signals through context_ to the
 * single stored listener, and the screen being watched is swapped whenever the primary screen
 * changes.
 */
#include "platform/qt/QtHost.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSink>
#include <QClipboard>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QMediaDevices>
#include <QScreen>

#include <cmath>
#include <cstdint>
#include <cstdio>

namespace pupitre {

namespace {

constexpr int clickRate = 22050;

QAudioFormat clickFormat() {
    QAudioFormat format;
    format.setSampleRate(clickRate);
    format.setChannelCount(1);
    format.setSampleFormat(QAudioFormat::Int16);
    return format;
}

// A 25 ms tick: a 2 kHz tone under a fast exponential decay.
QByteArray synthesiseClick() {
    constexpr double pi = 3.14159265358979323846;
    // Integer division gives 551 samples, or 1102 bytes of 16-bit mono.
    const int samples = clickRate / 40;
    QByteArray pcm(samples * int(sizeof(std::int16_t)), '\0');
    auto* out = reinterpret_cast<std::int16_t*>(pcm.data());
    for (int i = 0; i < samples; ++i) {
        const double t = double(i) / clickRate;
        // The envelope falls to exp(-6.25), about 0.002, by the last sample, so the tick fades out
        // instead of being cut off. The peak stays below 12000, within the 16-bit range.
        out[i] = std::int16_t(12000.0 * std::exp(-t * 250.0) * std::sin(2.0 * pi * 2000.0 * t));
    }
    return pcm;
}

} // namespace

QtHost::QtHost() { click_.setData(synthesiseClick()); }

QtHost::~QtHost() {
    if (sink_) sink_->stop();
}

std::string QtHost::clipboardText() const {
    // The clipboard needs a GUI application; under a plain QCoreApplication, or none, the text is
    // empty.
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return {};
    const QClipboard* clipboard = QGuiApplication::clipboard();
    return clipboard ? clipboard->text().toStdString() : std::string();
}

bool QtHost::openClickSink() {
    if (sink_) return true;
    if (sinkUnavailable_) return false;
    const QAudioDevice device = QMediaDevices::defaultAudioOutput();
    if (device.isNull() || !device.isFormatSupported(clickFormat())) {
        // The failure is remembered, so later clicks return without querying the device again.
        sinkUnavailable_ = true;
        return false;
    }
    sink_ = std::make_unique<QAudioSink>(device, clickFormat());
    return true;
}

void QtHost::playClickSound() {
    // A missing or busy sound device only means no click.
    if (!openClickSink()) return;
    // Stopping and reopening rewinds the buffer to its start, so a click during another restarts
    // the sound. The sink pulls from click_ while playing, so the buffer must stay open after this
    // returns.
    sink_->stop();
    click_.close();
    if (!click_.open(QIODevice::ReadOnly)) return;
    sink_->start(&click_);
}

bool QtHost::openIntentUri(const std::string& uri) {
    std::fprintf(stderr, "pupitre: no application launcher on this host; intent not opened: %s\n", uri.c_str());
    return false;
}

void QtHost::quit() { QCoreApplication::quit(); }

void QtHost::hostCommand(const std::string& command, const std::string& argument) {
    if (commandChannel_) {
        commandChannel_(command, argument);
        return;
    }
    std::fprintf(stderr, "pupitre: host command %s(%s) has no channel on this host\n", command.c_str(),
                 argument.c_str());
}

// A desktop window keeps its shape whatever the screen does; the flag is kept for the window.
void QtHost::lockLandscape() { landscapeLocked_ = true; }

void QtHost::onOrientationChange(std::function<void(bool portrait)> listener) {
    orientationListener_ = std::move(listener);
    auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    if (!app) return;
    // Drops the connection of an earlier call, so that registering again does not watch the
    // primary screen twice.
    QObject::disconnect(app, nullptr, &context_, nullptr);
    QObject::connect(app, &QGuiApplication::primaryScreenChanged, &context_,
                     [this](QScreen* screen) { watchScreen(screen); });
    watchScreen(QGuiApplication::primaryScreen());
}

void QtHost::watchScreen(QScreen* screen) {
    // The guarded pointer is null once a screen has been destroyed, so an unplugged screen is not
    // touched here.
    if (watchedScreen_) QObject::disconnect(watchedScreen_, nullptr, &context_, nullptr);
    watchedScreen_ = screen;
    if (!screen) return;
    QObject::connect(screen, &QScreen::geometryChanged, &context_, [this](const QRect& geometry) {
        // Called through a copy, so the listener may register another while it runs. A 1080 by
        // 1920 screen reports true; a square one reports false.
        if (auto fn = orientationListener_) fn(geometry.height() > geometry.width());
    });
}

void QtHost::setGestureInput(bool on) { gestureInput_ = on; }

} // namespace pupitre
