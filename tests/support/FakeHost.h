/*
 * Turns the application's requests into counters, flags and lists that a test reads afterwards,
 * and answers clipboard and intent requests from fields the test sets beforehand.
 */
#pragma once

#include "platform/Host.h"

#include <string>
#include <utility>
#include <vector>

namespace pupitre::test {

// Records what the application asked of its host.
class FakeHost : public Host {
public:
    std::string clipboardText() const override { return clipboard; }
    void playClickSound() override { ++clicks; }
    bool openIntentUri(const std::string& uri) override {
        // Recorded even when the answer is false, so a refused attempt can be checked too.
        intents.push_back(uri);
        return opensApplications;
    }
    // Whether the host can open the applications asked for.
    bool opensApplications = true;
    void quit() override { ++quits; }
    void hostCommand(const std::string& command, const std::string& argument) override {
        commands.emplace_back(command, argument);
    }
    void lockLandscape() override { ++landscapeLocks; }
    // Only the latest listener is kept. A test calls it to simulate a rotation, and must not do so
    // before one is registered: an empty std::function throws.
    void onOrientationChange(std::function<void(bool)> listener) override { orientationListener = std::move(listener); }
    void setGestureInput(bool on) override { gestureInput = on; }

    std::string clipboard;
    int clicks = 0;
    int quits = 0;
    int landscapeLocks = 0;
    bool gestureInput = false;
    std::vector<std::string> intents;
    std::vector<std::pair<std::string, std::string>> commands;
    std::function<void(bool)> orientationListener;
};

} // namespace pupitre::test
