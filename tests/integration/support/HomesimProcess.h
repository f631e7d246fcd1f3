#pragma once

#include "support/PeerProcess.h"

#include <QString>
#include <QTemporaryDir>

#include <nlohmann/json.hpp>

#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace pupitre::test {

// The simulated home (pupitre-homesim) as a peer of a test. The configuration is the JSON of
// its --config file (tools/homesim/README.md); it is written, with the ports file and the log,
// into a temporary folder that is removed at the end.
//
//   HomesimProcess home(nlohmann::json{{"devices", {{"gc", {{"kind", "globalcache"}, {"host", "127.0.0.31"}}}}}});
//   ASSERT_TRUE(home.start());
//   ... the system under test sends to home.host("gc"), port home.port("gc") ...
//   ASSERT_TRUE(home.waitForReceived("gc", 1));
//   EXPECT_EQ(home.received("gc")[0]["text"], "sendir,1:1,1,38000,1,1,20,20\r\n");
//
// Devices of parallel tests must not share an address and port: give Global Caché units a
// loopback address of their own, and other devices port 0 (any free port).
class HomesimProcess {
public:
    explicit HomesimProcess(nlohmann::json config);
    ~HomesimProcess();
    HomesimProcess(const HomesimProcess&) = delete;
    HomesimProcess& operator=(const HomesimProcess&) = delete;

    // Starts it, waits for "homesim ready" and reads the ports file.
    bool start(std::chrono::milliseconds timeout = std::chrono::seconds(20));
    // SIGTERM; its exit code (-1 when it had to be killed or crashed).
    int stop();

    // The ports file: {"devices": {name: {"kind", "host", "port", ...}}, "control": {...}}.
    const nlohmann::json& ports() const { return ports_; }
    nlohmann::json device(const std::string& name) const;
    std::string host(const std::string& name) const;
    int port(const std::string& name) const;

    // Every log line so far, in order.
    const std::vector<nlohmann::json>& log();
    // The "receive" lines of one device.
    std::vector<nlohmann::json> received(const std::string& device);
    // Processes Qt events until the predicate holds over the log, or the timeout passes.
    bool waitUntil(const std::function<bool(const std::vector<nlohmann::json>&)>& holds,
                   std::chrono::milliseconds timeout = std::chrono::seconds(5));
    bool waitForReceived(const std::string& device, std::size_t count,
                         std::chrono::milliseconds timeout = std::chrono::seconds(5));

    // The control port. Each gives the number of clients reached, or -1 when it failed.
    int emitLearned(const std::string& device, const std::string& code);
    int dropConnections(const std::string& device);

    QString folder() const { return folder_.path(); }
    QString logPath() const { return folder_.filePath("homesim.log"); }
    QString portsPath() const { return folder_.filePath("homesim-ports.json"); }
    PeerProcess& process() { return *process_; }

    static QString program();

private:
    int control(const std::string& action, const std::string& device, const std::string& body,
                const char* countKey);

    nlohmann::json config_;
    QTemporaryDir folder_;
    std::unique_ptr<PeerProcess> process_;
    nlohmann::json ports_ = nlohmann::json::object();
    qint64 logOffset_ = 0;
    std::vector<nlohmann::json> lines_;
};

} // namespace pupitre::test
