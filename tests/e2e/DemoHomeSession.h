#pragma once

#include "PanelSession.h"
#include "support/HomesimProcess.h"
#include "support/ServiceProcess.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace pupitre::test {

// The demo member's home for an end-to-end test: the simulated home on ports of its own, the
// configuration service on a copy of the demo data pointed at it, and the panel, its snapshots
// written under test-output/<folder>. Tests may run at the same time: each puts the home's
// Global Caché units (always on port 4998) on loopback addresses of its own, from firstHost on.
class DemoHomeSession : public ::testing::Test {
protected:
    DemoHomeSession(std::string snapshotFolder, int firstHost)
        : home(demoHome(firstHost)), folder_(std::move(snapshotFolder)) {}

    void SetUp() override;
    void TearDown() override;

    // The demo home's devices: any free port, and Global Caché units on <block>.<firstHost> on,
    // the block of loopback addresses being the test process's own.
    static nlohmann::json demoHome(int firstHost);
    // The code of an action of the demo member.
    std::string codeOf(const char* action) const;
    // One reception as the test reads it: device, then what it received.
    static std::pair<std::string, std::string> reception(const nlohmann::json& line);
    std::vector<std::pair<std::string, std::string>> receptionsSince(std::size_t from);
    std::size_t receptionCount(std::size_t from) { return receptionsSince(from).size(); }
    // Waits until the device has received what is given after the log line `from`.
    bool waitForReception(std::size_t from, const std::string& device, const std::string& what);

    HomesimProcess home;
    ServiceProcess service;
    std::unique_ptr<PanelSession> panel;

private:
    std::string folder_;
};

} // namespace pupitre::test
