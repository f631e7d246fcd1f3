/*
 * Checks how the homesim process ends: with exit code 0 and a log of whole lines after a normal
 * stop, and with exit code 1 and a message on standard error when its configuration is refused.
 * Both tests drive it through HomesimProcess.
 */
#include "support/HomesimProcess.h"

#include "homesim/LoopbackClient.h"

#include <QFile>

#include <gtest/gtest.h>

namespace pupitre::test {
namespace {

using nlohmann::json;

TEST(HomesimLifecycle, StopsOnSigtermWithExitZeroAndACompleteLog) {
    HomesimProcess home(json{{"devices", {{"raw", {{"kind", "raw"}}}}}});
    ASSERT_TRUE(home.start());
    LoopbackClient panel;
    ASSERT_TRUE(panel.connectTo(home.host("raw"), home.port("raw")));
    panel.send("bye");
    // Waiting for the logged bytes before stopping makes sure the log holds at least one line to
    // check.
    ASSERT_TRUE(home.waitForReceived("raw", 1));
    EXPECT_EQ(home.stop(), 0);
    // Every line of the log is whole JSON.
    QFile log(home.logPath());
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    QByteArray text = log.readAll();
    ASSERT_TRUE(text.endsWith('\n'));
    // trimmed() drops the final newline, as split would otherwise yield an empty last piece, which
    // does not parse as JSON.
    for (const QByteArray& line : text.trimmed().split('\n'))
        EXPECT_FALSE(json::parse(line.toStdString(), nullptr, false).is_discarded()) << line.toStdString();
}

TEST(HomesimLifecycle, RefusesConfigurationsItCannotHonour) {
    const json cases[] = {
        {{"devices", {{"outside", {{"kind", "raw"}, {"host", "192.168.1.10"}}}}}},
        {{"devices", {{"any", {{"kind", "raw"}, {"host", "0.0.0.0"}}}}}},
        {{"devices", {{"odd", {{"kind", "toaster"}}}}}},
        {{"devices", {{"hue", {{"kind", "hue"}, {"lights", json::object()}}}}}},
        {{"devices", {{"gc", {{"kind", "globalcache"}, {"host", "127.0.0.25"}, {"gc100", true}, {"serialPorts", {1}}}}}}},
        {{"devices", {{"slow", {{"kind", "http"}, {"faults", {{"httpStatus", 299}}}}}}}},
        // Faults a device cannot show.
        {{"devices", {{"http", {{"kind", "http"}, {"faults", {{"closeAfterBytes", 3}}}}}}}},
        {{"devices", {{"raw", {{"kind", "raw"}, {"faults", {{"httpStatus", 500}}}}}}}},
        {{"devices", {{"wol", {{"kind", "wol"}, {"faults", {{"refuse", "closed-port"}}}}}}}},
        {{"devices", json::array()}},
    };
    // Each configuration gets a process of its own, and it is printed on failure because the cases
    // have no names.
    for (const json& config : cases) {
        HomesimProcess home(config);
        EXPECT_FALSE(home.start()) << config.dump();
        EXPECT_EQ(home.process().process().exitCode(), 1) << config.dump();
        EXPECT_TRUE(home.process().standardError().contains("pupitre-homesim: ")) << config.dump();
    }
}

} // namespace
} // namespace pupitre::test
