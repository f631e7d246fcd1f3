// Every TCP-family driver: a command whose connection is refused, breaks, is closed by the
// device or is never made ends at once, as a failure the engine tells, with nothing left
// waiting; the next command connects afresh. A Global Caché ERR answer is a failure too.
#include "EngineFixture.h"

#include <functional>
#include "support/EngineProbe.h"

namespace pupitre::test {
namespace {

// One driver with a command record that leads to it.
struct TcpDriver {
    const char* name;
    const char* record;
    // Index of the scripted connection the driver uses, as taken by tcp(), events() and writes().
    // Infrared and relay share index 0 and differ only in address.
    std::size_t connection;
    const char* address; // where the connection goes
};

struct TcpFault {
    const char* name;
    // Causes the fault before the connection is accepted, so in each case the command is still
    // unwritten.
    std::function<void(ScriptedTcp& peer, VirtualLoop& loop, int timeoutMs)> act;
};

const TcpDriver Drivers[] = {
    {"GlobalCacheInfrared", "<A><PltPr>7</PltPr><KMdlIR>1</KMdlIR><Cd_IR>1,38000,1,1,341</Cd_IR></A>", 0,
     "10.0.0.7:4998"},
    {"GlobalCacheSerial",
     "<A><PltPr>20</PltPr><KMdlIR>2</KMdlIR><RS232CR>0</RS232CR><RS232Ncdng>0</RS232Ncdng><Cd_IR>PWR</Cd_IR></A>", 1,
     "10.0.0.8:5000"},
    {"GlobalCacheRelay", "<A><PltPr>21</PltPr><KMdlIR>3</KMdlIR><Cd_IR>1</Cd_IR></A>", 0, "10.0.0.9:4998"},
    {"SerialOverEthernet",
     "<A><PltPr>4</PltPr><URL>10.0.0.20</URL><RS232Prt>23</RS232Prt><RS232CR>0</RS232CR><RS232Ncdng>0</RS232Ncdng>"
     "<Cd_IR>PWR</Cd_IR></A>",
     2, "10.0.0.20:23"},
    {"UsbUirt", "<A><PltPr>0</PltPr><Cd_IR>0000 006D</Cd_IR><Rpttn>1</Rpttn></A>", 3, "10.0.0.11:9000"},
    {"OpenWebNet", "<A><PltPr>17</PltPr><Cd_IR>*1*1*11##</Cd_IR></A>", 4, "10.0.0.13:20000"},
};

const TcpFault Faults[] = {
    {"Refused", [](ScriptedTcp& peer, VirtualLoop&, int) { peer.refuseConnection(); }},
    {"ErrorWhileConnecting", [](ScriptedTcp& peer, VirtualLoop&, int) { peer.breaks("network unreachable"); }},
    {"ClosedBeforeTheCommand", [](ScriptedTcp& peer, VirtualLoop&, int) { peer.peerCloses(); }},
    {"NeverConnected", [](ScriptedTcp&, VirtualLoop& loop, int timeoutMs) { loop.advance(timeoutMs); }},
};

class ConnectionFailure : public EngineTest,
                          public ::testing::WithParamInterface<std::tuple<TcpDriver, TcpFault>> {};

// Runs for every pair of driver and fault, 6 times 4, or 24 cases. The first half checks that the
// fault frees the engine, the second that the driver can still be used.
TEST_P(ConnectionFailure, EndsTheCommandAtOnceAndTellsIt) {
    const auto& [driver, fault] = GetParam();
    std::vector<std::string> failures;
    engine.onFailure = [&](const std::string& why) { failures.push_back(why); };
    ScriptedTcp& peer = tcp(driver.connection);

    engine.AV_Commande(sequenceOf(driver.record));
    // Only the connection attempt may have happened so far; a write at this point would go out
    // before the peer accepts.
    ASSERT_EQ(events(driver.connection), (std::vector<std::string>{std::string("connect ") + driver.address}));
    EXPECT_FALSE(engine.idle()) << "the command waits for its connection";
    fault.act(peer, platform.loopImpl, engine.requestTimeoutMs);

    EXPECT_TRUE(engine.idle()) << "nothing may be left waiting";
    EXPECT_FALSE(EngineProbe::stepUnderWay(engine));
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_TRUE(writes(driver.connection).empty());

    // The next command connects afresh and goes out.
    engine.AV_Commande(sequenceOf(driver.record));
    // A fresh attempt to the same address shows that the failed connection was not kept as usable.
    EXPECT_EQ(events(driver.connection).back(), std::string("connect ") + driver.address);
    playPeers();
    // The OpenWebNet driver also writes its request for the command channel, hence two writes
    // there. A higher count would mean that the failed command was sent again.
    EXPECT_EQ(writes(driver.connection).size(), driver.connection == OWN ? 2u : 1u) << "the command, once";
    platform.loopImpl.advance(10'000);
    EXPECT_TRUE(engine.idle());
    // The ten seconds let leftover timers run out: none may report the first command a second
    // time.
    EXPECT_EQ(failures.size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(EveryTcpDriver, ConnectionFailure,
                         ::testing::Combine(::testing::ValuesIn(Drivers), ::testing::ValuesIn(Faults)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).name;
                         });

// A relay whose unit answers ERR did not switch: the command is a failure, not "sent".
TEST_F(EngineTest, AGlobalCacheErrAnswerIsAFailure) {
    // One answer names the connector and the other does not; both must count as failures.
    for (const char* answer : {"ERR_1:2,014\r", "ERR 001\r"}) {
        SCOPED_TRACE(answer);
        std::vector<std::string> failures;
        // Set again in each pass, because the list it refers to lives only for that pass.
        engine.onFailure = [&](const std::string& why) { failures.push_back(why); };
        engine.AV_Commande(sequenceOf("<A><PltPr>21</PltPr><KMdlIR>3</KMdlIR><Cd_IR>1</Cd_IR></A>"));
        playPeers();
        ASSERT_EQ(writes(GCIR).back(), "setstate,1:2,1\r\n");
        tcp(GCIR).receive(answer);
        ASSERT_EQ(failures.size(), 1u);
        EXPECT_NE(failures[0].find("10.0.0.9"), std::string::npos) << failures[0];
        // Seven characters give "ERR_1:2" or "ERR 001", which leaves out the carriage return.
        EXPECT_NE(failures[0].find(std::string(answer).substr(0, 7)), std::string::npos) << failures[0];
        tcp(GCIR).receive("state,1:2,1\r");
        EXPECT_EQ(failures.size(), 1u) << "a unit's state answer is no failure";
    }
}

} // namespace
} // namespace pupitre::test
