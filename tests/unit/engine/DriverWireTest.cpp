/*
 * Fixes the exact text and bytes the engine's drivers put on the network. A table-driven test runs
 * one XML record per row, renders HTTP requests, connection events and datagrams into plain lines,
 * and compares them with the expected list. The tests after it cover what one record can't show:
 * failed state reads, requests that outlive their step, relay pulses whose end competes with other
 * commands for a shared connection, and connections that are kept or reopened. They move the
 * scripted clock and accept connections by hand, and the order of those calls sets up each
 * situation.
 */
#include "EngineFixture.h"

#include "engine/drivers/WakeOnLan.h"
#include "support/EngineProbe.h"

namespace pupitre::test {
namespace {

// One row of the table: a record, the way it is run, and the traffic it must cause. Rows that give
// only the first three fields rely on the defaults below: the step ends at once, no state is read,
// and the record is a direct command.
struct WireCase {
    const char* name;
    std::string record; // a Seq element
    // In the order traffic() collects it, which is by kind and not by time; an empty list states
    // that nothing at all is sent.
    std::vector<std::string> traffic;
    // Whether the step is over when the command call returns, before any peer has answered. It is
    // false for awaited HTTP requests and for OpenWebNet, and stays true for requests nobody waits
    // for, such as those of PltPr 13.
    bool endsAtOnce = true;
    // nullptr and "" differ: nullptr means no answer is given, while "" is a real, empty answer
    // that counts as level 0, so that 0 + 10 gives level=10.
    const char* stateAnswer = nullptr; // the answer to the first request (a state read)
    // Runs the record inside a GrpCmd through initSequenceDOM instead of AV_Commande. In the
    // IRTrans row, remote and command then come from the two bracketed parts of Cd_IR, and the
    // Kctn of 42 is not used.
    bool homeAutomation = false;
};

void PrintTo(const WireCase& c, std::ostream* os) { *os << c.name; }

class DriverWire : public EngineTest, public ::testing::WithParamInterface<WireCase> {
protected:
    // Turns a request into one line and leaves out what is absent: an empty body or a timeout of 0
    // does not appear, so a request that lost its timeout would fail its row.
    static std::string render(const HttpRequest& r) {
        std::string line = r.method + " " + r.url;
        for (const auto& [name, value] : r.headers) line += " | " + name + ": " + value;
        if (!r.body.empty()) line += " | body " + r.body;
        if (r.idleTimeoutMs) line += " | timeout " + std::to_string(r.idleTimeoutMs);
        return line;
    }

    // Everything the engine put on the wire: requests, then each connection, then datagrams.
    std::vector<std::string> traffic() {
        // Must follow the connection indexes of the fixture, since the events of connection i are
        // labelled with names[i].
        static const char* names[] = {"gcir", "gcrs232", "eth", "usbuirt", "own"};
        std::vector<std::string> out;
        for (std::size_t i = 0; i < platform.httpImpl.count(); ++i) out.push_back(render(platform.httpImpl.request(i)));
        // Covers just the five shared connections; one opened later, at index 5 or above, would
        // not be listed.
        for (std::size_t i = 0; i < 5; ++i)
            for (const auto& e : events(i)) out.push_back(std::string(names[i]) + " " + shown(e));
        for (const auto& d : platform.udpImpl.sent)
            out.push_back("udp " + d.host + ":" + std::to_string(d.port) + " " + shown(d.bytes));
        return out;
    }
};

// The order of the steps matters: the end of the step is checked before any answer, the state
// answer comes next because it triggers the real command, and only then do the peers of the
// connections act.
TEST_P(DriverWire, PutsExactlyThisOnTheWire) {
    const WireCase& c = GetParam();
    press();
    if (c.homeAutomation) {
        engine.initSequenceDOM(sequenceOf("<GrpCmd>" + c.record + "</GrpCmd>"));
    } else {
        engine.AV_Commande(sequenceOf(c.record));
    }
    EXPECT_EQ(!EngineProbe::stepUnderWay(engine), c.endsAtOnce);
    // A row with a state answer must also set endsAtOnce to false, as the step stays open through
    // the read and the command that follows it.
    if (c.stateAnswer) {
        platform.httpImpl.answer(0, c.stateAnswer);
        EXPECT_TRUE(EngineProbe::stepUnderWay(engine)) << "the state answer does not end the step";
    }
    // The peers must act before the comparison, because a line for a connection is written only
    // once that connection is open.
    playPeers();
    EXPECT_EQ(traffic(), c.traffic);

    while (platform.httpImpl.openCount() > 0) platform.httpImpl.answer("", "ok");
    // Open requests are all answered by now. A row without requests that did not end at once, like
    // OpenWebNet, must have ended its step through playPeers.
    EXPECT_FALSE(EngineProbe::stepUnderWay(engine));
}

const std::string AdvancedSpecial = "<Vnc>1</Vnc><Cmprtmnt>2</Cmprtmnt>";

// Brightness rows: 57 + 10 = 67, 57 - 10 = 47 even with a line feed after the 57, 57 - 5.5 = 51.5,
// 254 - 50 = 204. ISCP rows: !1PWR01 is 7 bytes, so the length field holds 8 with \r and 9 with
// \r\n, while the header size stays 16 (hexadecimal 10). RS232CR picks the line end: 0 is \r, 1 is
// \n, 2 is \r\n, 3 is none. IRTrans and Zibase words are percent-encoded, so an & in a name can't
// start a new parameter.
INSTANTIATE_TEST_SUITE_P(
    Table, DriverWire,
    ::testing::Values(
        WireCase{"UsbUirt",
                 "<Seq><PltPr>0</PltPr><Cd_IR>ABC</Cd_IR><Rpttn>3</Rpttn></Seq>",
                 {"usbuirt connect 10.0.0.11:9000", "usbuirt write ABC#3"}},
        WireCase{"HttpWithUrlAndJson",
                 "<Seq><PltPr>3</PltPr><URL>http://10.0.0.20/api</URL><Cd_IR>/light?from={MATERIEL_IP}</Cd_IR>"
                 "<HTTPJSN>{\"on\":true}</HTTPJSN><HTTPMTHDJSN>PUT</HTTPMTHDJSN></Seq>",
                 {"PUT http://10.0.0.20/api/light?from=http://10.0.0.20/api | Content-type: application/json | body "
                  "{\"on\":true} | timeout 2000"},
                 false},
        WireCase{"HttpWithUrlIsAGetWithoutAuthorization",
                 "<Seq><PltPr>3</PltPr><URL>http://10.0.0.20</URL><URL_Prfx>/dev</URL_Prfx><Cd_IR>/on</Cd_IR>"
                 "<URL_Lgn>admin</URL_Lgn><URL_PWD>s3cret</URL_PWD><HTTPMTHDJSN>PUT</HTTPMTHDJSN></Seq>",
                 {"GET http://10.0.0.20/dev/on | timeout 2000"},
                 false},
        WireCase{"HttpBasicAuthorization",
                 "<Seq><PltPr>3</PltPr><Cd_IR>http://10.0.0.21/cmd?x=1</Cd_IR><URL_Lgn>admin</URL_Lgn>"
                 "<URL_PWD>s3cret</URL_PWD></Seq>",
                 {"GET http://10.0.0.21/cmd?x=1 | Authorization: Basic YWRtaW46czNjcmV0 | timeout 2000"},
                 false},
        WireCase{"HttpLoginWithoutPasswordHasNoAuthorization",
                 "<Seq><PltPr>3</PltPr><Cd_IR>http://10.0.0.21/cmd</Cd_IR><URL_Lgn>admin</URL_Lgn><URL_PWD/></Seq>",
                 {"GET http://10.0.0.21/cmd | timeout 2000"},
                 false},
        WireCase{"HttpBrightnessRaise",
                 "<Seq><PltPr>3</PltPr><URL_Prfx>http://10.0.0.22</URL_Prfx><Cd_IR>/set?level=QOR:ETAT1_Bright</Cd_IR>"
                 "<URL_Ett>/state</URL_Ett><URL_PsBrght>10</URL_PsBrght><URL_PsDm>10</URL_PsDm></Seq>",
                 {"GET http://10.0.0.22/state | timeout 2000", "GET http://10.0.0.22/set?level=67 | timeout 2000"},
                 false,
                 "57"},
        WireCase{"HttpBrightnessFromAnEmptyState",
                 "<Seq><PltPr>3</PltPr><URL_Prfx>http://10.0.0.22</URL_Prfx><Cd_IR>/set?level=QOR:ETAT1_Bright</Cd_IR>"
                 "<URL_Ett>/state</URL_Ett><URL_PsBrght>10</URL_PsBrght></Seq>",
                 {"GET http://10.0.0.22/state | timeout 2000", "GET http://10.0.0.22/set?level=10 | timeout 2000"},
                 false,
                 ""},
        WireCase{"HttpBrightnessDimWithAuthorizationOnBothRequests",
                 "<Seq><PltPr>3</PltPr><URL_Prfx>http://10.0.0.22</URL_Prfx><Cd_IR>/set?level=QOR:ETAT1_Dim</Cd_IR>"
                 "<URL_Ett>/state</URL_Ett><URL_PsDm>10</URL_PsDm><URL_Lgn>admin</URL_Lgn><URL_PWD>s3cret</URL_PWD></Seq>",
                 {"GET http://10.0.0.22/state | Authorization: Basic YWRtaW46czNjcmV0 | timeout 2000",
                  "GET http://10.0.0.22/set?level=47 | Authorization: Basic YWRtaW46czNjcmV0 | timeout 2000"},
                 false,
                 "57\n"},
        WireCase{"HttpPlaceholderWithoutStatePathIsSentAsItStands",
                 "<Seq><PltPr>3</PltPr><Cd_IR>http://10.0.0.22/set?level=QOR:ETAT1_Bright</Cd_IR></Seq>",
                 {"GET http://10.0.0.22/set?level=QOR:ETAT1_Bright | timeout 2000"},
                 false},
        WireCase{"JeedomBrightnessWithoutAuthorization",
                 "<Seq><PltPr>25</PltPr><URL_Prfx>http://10.0.0.25/core/api/jeeApi.php?id=3</URL_Prfx>"
                 "<Cd_IR>&amp;slider=QOR:ETAT1_Dim</Cd_IR><URL_Ett>&amp;type=state</URL_Ett><URL_PsDm>5.5</URL_PsDm>"
                 "<URL_Lgn>a</URL_Lgn><URL_PWD>b</URL_PWD></Seq>",
                 {"GET http://10.0.0.25/core/api/jeeApi.php?id=3&type=state | timeout 2000",
                  "GET http://10.0.0.25/core/api/jeeApi.php?id=3&slider=51.5 | timeout 2000"},
                 false,
                 "57"},
        WireCase{"HueDimReadsStateBri",
                 "<Seq><PltPr>26</PltPr><KMdlIR>5</KMdlIR><Cd_IR>/lights/1/state</Cd_IR>"
                 "<JSON>{\"bri\":QOR:ETAT1_Dim}</JSON><URL_Ett>/lights/1</URL_Ett><URL_PsDm>50</URL_PsDm></Seq>",
                 {"GET http://10.0.0.5/api/hueuser/lights/1 | timeout 2000",
                  "PUT http://10.0.0.5/api/hueuser/lights/1/state | Content-type: application/json | body {\"bri\":204} | timeout 2000"},
                 false,
                 "{\"state\":{\"on\":true,\"bri\":254}}"},
        WireCase{"HueWithoutJsonIsAGetWithoutStateRead",
                 "<Seq><PltPr>26</PltPr><KMdlIR>5</KMdlIR><Cd_IR>/lights</Cd_IR><URL_Ett>/lights/1</URL_Ett></Seq>",
                 {"GET http://10.0.0.5/api/hueuser/lights | timeout 2000"},
                 false},
        WireCase{"HueJsonWithoutPlaceholder",
                 "<Seq><PltPr>26</PltPr><KMdlIR>5</KMdlIR><Cd_IR>/lights/2/state</Cd_IR><JSON>{\"on\":false}</JSON>"
                 "<URL_Ett>/lights/2</URL_Ett></Seq>",
                 {"PUT http://10.0.0.5/api/hueuser/lights/2/state | Content-type: application/json | body {\"on\":false} | timeout 2000"},
                 false},
        WireCase{"EthernetLineFeedAndFirstPlaceholderOnly",
                 "<Seq><PltPr>4</PltPr><URL>10.0.0.30</URL><RS232Prt>7000</RS232Prt><RS232CR>1</RS232CR>"
                 "<RS232Ncdng>0</RS232Ncdng><Cd_IR>PWR {MATERIEL_IP} {MATERIEL_IP}</Cd_IR></Seq>",
                 {"eth connect 10.0.0.30:7000", "eth write PWR 10.0.0.30 {MATERIEL_IP}\\n"}},
        WireCase{"EthernetIscpFrame",
                 "<Seq><PltPr>4</PltPr><URL>10.0.0.30</URL><RS232Prt>60128</RS232Prt><RS232CR>0</RS232CR>"
                 "<RS232Ncdng>1</RS232Ncdng><Cd_IR>PWR01</Cd_IR></Seq>",
                 {"eth connect 10.0.0.30:60128",
                  "eth write ISCP\\x00\\x00\\x00\\x10\\x00\\x00\\x00\\x08\\x01\\x00\\x00\\x00!1PWR01\\r"}},
        WireCase{"EventGhostToTheHostOfUrl",
                 "<Seq><PltPr>28</PltPr><URL>10.0.0.40:9100</URL><Cd_IR>Volume.Up</Cd_IR></Seq>",
                 {"udp 10.0.0.40:9100 Volume.Up"}},
        WireCase{"EventGhostToTheProfileAddress",
                 "<Seq><PltPr>28</PltPr><Cd_IR>Volume.Up</Cd_IR></Seq>",
                 {"udp 10.0.0.12:9001 Volume.Up"}},
        WireCase{"IRTransAudioVideo",
                 "<Seq><PltPr>6</PltPr><KMdlIR>4</KMdlIR><LCtgr>Home Cinema Amp</LCtgr><KMtrl>7</KMtrl>"
                 "<KMtrl>99</KMtrl><Kctn>42</Kctn><Vnc>0</Vnc></Seq>",
                 {"GET http://10.0.0.6/send.htm?remote=Home_Cinema%20Amp_7&command=42 | timeout 2000"},
                 false},
        WireCase{"IRTransAdvancedDeviceCommandUsesItsBase",
                 "<Seq><PltPr>6</PltPr><KMdlIR>4</KMdlIR><LCtgr>TV</LCtgr><KMtrl>7</KMtrl><Kctn>42</Kctn>"
                 "<BsSr>9</BsSr><Vnc>1</Vnc><Cmprtmnt>1</Cmprtmnt></Seq>",
                 {"GET http://10.0.0.6/send.htm?remote=TV_7&command=9 | timeout 2000"},
                 false},
        WireCase{"IRTransNamesCannotChangeTheRequest",
                 "<Seq><PltPr>6</PltPr><KMdlIR>4</KMdlIR><LCtgr>TV &amp; Son</LCtgr><KMtrl>7</KMtrl>"
                 "<Kctn>4&amp;x=2</Kctn></Seq>",
                 {"GET http://10.0.0.6/send.htm?remote=TV_%26%20Son_7&command=4%26x%3D2 | timeout 2000"},
                 false},
        WireCase{"IRTransHomeAutomation",
                 "<Seq><PltPr>6</PltPr><KMdlIR>4</KMdlIR><Cd_IR>[ salon ][ on ]</Cd_IR><Kctn>42</Kctn></Seq>",
                 {"GET http://10.0.0.6/send.htm?remote=salon&command=on | timeout 2000"},
                 false,
                 nullptr,
                 true},
        WireCase{"GlobalCacheInfrared",
                 "<Seq><PltPr>7</PltPr><KMdlIR>1</KMdlIR><Cd_IR>1,38000,1,1,341,170,21</Cd_IR></Seq>",
                 {"gcir connect 10.0.0.7:4998", "gcir write sendir,1:3,1,38000,1,1,341,170,21\\r\\n"}},
        WireCase{"RelayState",
                 "<Seq><PltPr>21</PltPr><KMdlIR>3</KMdlIR><Cd_IR>1</Cd_IR></Seq>",
                 {"gcir connect 10.0.0.9:4998", "gcir write setstate,1:2,1\\r\\n"}},
        WireCase{"RelayOpen",
                 "<Seq><PltPr>21</PltPr><KMdlIR>3</KMdlIR><Cd_IR>0</Cd_IR></Seq>",
                 {"gcir connect 10.0.0.9:4998", "gcir write setstate,1:2,0\\r\\n"}},
        WireCase{"GlobalCacheSerialWithoutEndOfLine",
                 "<Seq><PltPr>20</PltPr><KMdlIR>2</KMdlIR><RS232CR>3</RS232CR><RS232Ncdng>0</RS232Ncdng>"
                 "<Cd_IR>PWON</Cd_IR></Seq>",
                 {"gcrs232 connect 10.0.0.8:5000", "gcrs232 write PWON"}},
        WireCase{"GlobalCacheSerialIscpFrame",
                 "<Seq><PltPr>20</PltPr><KMdlIR>2</KMdlIR><RS232CR>2</RS232CR><RS232Ncdng>1</RS232Ncdng>"
                 "<Cd_IR>PWR01</Cd_IR></Seq>",
                 {"gcrs232 connect 10.0.0.8:5000",
                  "gcrs232 write ISCP\\x00\\x00\\x00\\x10\\x00\\x00\\x00\\x09\\x01\\x00\\x00\\x00!1PWR01\\r\\n"}},
        WireCase{"OpenWebNet",
                 "<Seq><PltPr>17</PltPr><Cd_IR>*1*1*11##</Cd_IR></Seq>",
                 {"own connect 10.0.0.13:20000", "own write *99*0##", "own write *1*1*11##"},
                 false}, // the first command waits for the command channel
        WireCase{"ZibaseDim",
                 "<Seq><PltPr>13</PltPr><Cmd>dim</Cmd><AdrX10>A1</AdrX10><Cmpl>40</Cmpl></Seq>",
                 {"GET http://10.0.0.10/cgi-bin/domo.cgi?cmd=DIM%20A1%20P5%2040 | timeout 2000"}},
        WireCase{"ZibaseScenario",
                 "<Seq><PltPr>8</PltPr><Cmd>scenario</Cmd><LCtn>12</LCtn><AdrX10>A1</AdrX10></Seq>",
                 {"GET http://10.0.0.10/cgi-bin/domo.cgi?cmd=lm%2012 | timeout 2000"}},
        WireCase{"ZibaseShutterLevelOnlyForDim",
                 "<Seq><PltPr>30</PltPr><Cmd>on</Cmd><AdrX10>B2</AdrX10><Cmpl>40</Cmpl></Seq>",
                 {"GET http://10.0.0.10/cgi-bin/domo.cgi?cmd=ON%20B2%20P10 | timeout 2000"}},
        WireCase{"ZibaseWordsCannotAddKeys",
                 "<Seq><PltPr>10</PltPr><Cmd>off</Cmd><AdrX10>C3&amp;cmd=lm 1</AdrX10></Seq>",
                 {"GET http://10.0.0.10/cgi-bin/domo.cgi?cmd=OFF%20C3%26cmd%3Dlm%201%20P1 | timeout 2000"}},
        WireCase{"SpecialHttpInLowerCaseIsFetchedDirectly",
                 "<Seq><PltPr>7</PltPr><KMdlIR>1</KMdlIR>" + AdvancedSpecial +
                     "<Cd_IR>http://10.0.0.41/go?a=1</Cd_IR></Seq>",
                 {"GET http://10.0.0.41/go?a=1 | timeout 2000"}},
        WireCase{"SpecialHttpInMixedCase",
                 "<Seq><PltPr>28</PltPr>" + AdvancedSpecial + "<Cd_IR>HtTp://10.0.0.41/go</Cd_IR></Seq>",
                 {"GET HtTp://10.0.0.41/go | timeout 2000"}},
        WireCase{"HttpsIsNotASpecialCommand",
                 "<Seq><PltPr>3</PltPr>" + AdvancedSpecial + "<Cd_IR>https://10.0.0.42/x</Cd_IR></Seq>",
                 {"GET https://10.0.0.42/x | timeout 2000"},
                 false},
        WireCase{"SpecialExeSendsNothing",
                 "<Seq><PltPr>28</PltPr>" + AdvancedSpecial + "<Cd_IR>EXE:notepad</Cd_IR></Seq>",
                 {}},
        WireCase{"SpecialCommandsOnlyForAdvancedActions",
                 "<Seq><PltPr>28</PltPr><Vnc>0</Vnc><Cmprtmnt>2</Cmprtmnt><Cd_IR>EXE:x</Cd_IR></Seq>",
                 {"udp 10.0.0.12:9001 EXE:x"}},
        WireCase{"SerialPortOfTheTabletSendsNothing", "<Seq><PltPr>1</PltPr><Cd_IR>x</Cd_IR></Seq>", {}},
        WireCase{"UnknownDriverSendsNothing", "<Seq><PltPr>99</PltPr><Cd_IR>x</Cd_IR></Seq>", {}},
        WireCase{"RecordWithoutDriver", "<Seq><Cd_IR>x</Cd_IR></Seq>", {}},
        WireCase{"GlobalCacheUnitNotFoundMakesNoConnection",
                 "<Seq><PltPr>7</PltPr><KMdlIR>77</KMdlIR><Cd_IR>x</Cd_IR></Seq>",
                 {}}),
    [](const auto& info) { return std::string(info.param.name); });

// The command is computed from the level that was asked for. When the read fails there is nothing
// to compute from, so the step ends and request 0 remains the only one.
TEST_F(EngineTest, StateReadFailureEndsTheStepWithoutTheCommand) {
    press();
    engine.AV_Commande(sequenceOf(
        "<Seq><PltPr>3</PltPr><URL_Prfx>http://10.0.0.22</URL_Prfx><Cd_IR>/set?l=QOR:ETAT1_Dim</Cd_IR>"
        "<URL_Ett>/state</URL_Ett></Seq>"));
    platform.httpImpl.fail(0, "timeout");
    EXPECT_FALSE(EngineProbe::stepUnderWay(engine));
    EXPECT_EQ(platform.httpImpl.count(), 1u);
}

// The reply is well-formed JSON but has no bri. Unlike the empty HTTP state in the table, which
// counts as 0, this sends nothing, so the lamp is not set to a made-up level.
TEST_F(EngineTest, StateAnswerThatIsNotANumberSendsNoCommand) {
    press();
    engine.AV_Commande(sequenceOf(
        "<Seq><PltPr>26</PltPr><KMdlIR>5</KMdlIR><Cd_IR>/lights/1/state</Cd_IR>"
        "<JSON>{\"bri\":QOR:ETAT1_Bright}</JSON><URL_Ett>/lights/1</URL_Ett></Seq>"));
    platform.httpImpl.answer(0, "{\"state\":{\"on\":true}}");
    EXPECT_FALSE(EngineProbe::stepUnderWay(engine));
    EXPECT_EQ(platform.httpImpl.count(), 1u);
}

// The walk moves on after the 10 ms pause given by Ps while the request is still open. The failure
// that comes later only brings the background count back to 0, and the press ends all the same.
TEST_F(EngineTest, UnawaitedRequestsEndTheirStepAtOnceAndIgnoreFailure) {
    press();
    engine.traiteSequence(
        sequenceOf(sequences({"<Seq><PltPr>13</PltPr><Cmd>on</Cmd><AdrX10>A1</AdrX10><Ps>10</Ps></Seq>", udpStep("next")})),
        Sequence(), "0");
    EXPECT_EQ(EngineProbe::backgroundWork(engine), 1u);
    platform.loopImpl.advance(10);
    EXPECT_EQ(datagramTexts(), (std::vector<std::string>{"next"}));
    platform.httpImpl.fail(0);
    EXPECT_EQ(EngineProbe::backgroundWork(engine), 0u);
    EXPECT_TRUE(pressEnded());
}

// The command text holds the target host, the hardware address and the port, separated by slashes.
// The packet is 6 bytes of FF, then the 6-byte address 16 times: 6 + 16 * 6 = 102.
TEST_F(EngineTest, WakeOnLanPacket) {
    press();
    engine.AV_Commande(sequenceOf("<Seq><Vnc>1</Vnc><Cmprtmnt>2</Cmprtmnt><PltPr>3</PltPr>"
                                  "<Cd_IR>QOR:WoL/10.0.0.255/0a-1b-2c-3d-4e-5f/9</Cd_IR></Seq>"));
    EXPECT_FALSE(EngineProbe::stepUnderWay(engine));
    ASSERT_EQ(platform.udpImpl.sent.size(), 1u);
    const auto& d = platform.udpImpl.sent[0];
    EXPECT_EQ(d.host, "10.0.0.255");
    EXPECT_EQ(d.port, 9);
    std::string expected(6, '\xFF');
    for (int i = 0; i < 16; ++i) expected += std::string("\x0A\x1B\x2C\x3D\x4E\x5F", 6);
    EXPECT_EQ(d.bytes.size(), 102u);
    EXPECT_EQ(d.bytes, expected);
    // Colons and capitals give the same bytes as the dashes and small letters above. Five pairs,
    // or a pair that is not hexadecimal, give nullopt instead of a malformed packet.
    EXPECT_EQ(WakeOnLan::packet("0A:1B:2C:3D:4E:5F"), expected);
    EXPECT_EQ(WakeOnLan::packet("0A:1B:2C:3D:4E"), std::nullopt);
    EXPECT_EQ(WakeOnLan::packet("0A:1B:2C:3D:4E:GG"), std::nullopt);
}

// A Cd_IR of 0 or 1 sets the relay, but 500 is a pulse: state 1 now and state 0 after 500 ms. In
// between, the second step takes the same connection to another unit.
TEST_F(EngineTest, RelayPulseRunsBesideTheWalk) {
    press();
    engine.traiteSequence(sequenceOf(sequences({"<Seq><PltPr>21</PltPr><KMdlIR>3</KMdlIR><Cd_IR>500</Cd_IR></Seq>",
                                                "<Seq><PltPr>7</PltPr><KMdlIR>1</KMdlIR><Cd_IR>ir</Cd_IR></Seq>"})),
                          Sequence(), "0");
    tcp(GCIR).acceptConnection();
    EXPECT_EQ(writes(GCIR), (std::vector<std::string>{"setstate,1:2,1\r\n"}));
    EXPECT_EQ(EngineProbe::backgroundWork(engine), 1u);

    platform.loopImpl.advance(0); // the walk does not wait for the pulse
    EXPECT_TRUE(pressEnded());
    tcp(GCIR).acceptConnection(); // the infrared command moved the connection to its own unit
    EXPECT_EQ(tcp(GCIR).log()->host, "10.0.0.7");

    // 499 + 1 = 500 ms since the command. The two writes counted just before the end are the start
    // of the pulse and the infrared line.
    platform.loopImpl.advance(499);
    EXPECT_EQ(writes(GCIR).size(), 2u);
    platform.loopImpl.advance(1);
    // The pulse ends on its own unit, on a connection of its own; the shared one stays put.
    ASSERT_EQ(platform.tcpConnections.size(), 6u);
    // Indexes 0 to 4 are the shared connections, so 5 is the one opened for the end of the pulse.
    ScriptedTcp& own = tcp(5);
    EXPECT_EQ(own.log()->host, "10.0.0.9");
    EXPECT_EQ(own.log()->port, 4998);
    own.acceptConnection();
    EXPECT_EQ(own.log()->writes, (std::vector<std::string>{"setstate,1:2,0\r\n"}));
    EXPECT_EQ(own.state(), TcpConnection::State::Disconnected) << "closed once the line is written";
    EXPECT_EQ(tcp(GCIR).log()->host, "10.0.0.7");
    EXPECT_EQ(writes(GCIR), (std::vector<std::string>{"setstate,1:2,1\r\n", "sendir,1:3,ir\r\n"}));
    EXPECT_EQ(EngineProbe::backgroundWork(engine), 0u);
}

// No other unit takes the connection during this pulse, so both lines go over it and the count
// stays at the five shared connections.
TEST_F(EngineTest, RelayPulseEndsOnTheSharedConnectionWhenItIsOpenToTheUnit) {
    engine.AV_Commande(sequenceOf("<Seq><PltPr>21</PltPr><KMdlIR>3</KMdlIR><Cd_IR>300</Cd_IR></Seq>"));
    tcp(GCIR).acceptConnection();
    platform.loopImpl.advance(300);
    EXPECT_EQ(writes(GCIR), (std::vector<std::string>{"setstate,1:2,1\r\n", "setstate,1:2,0\r\n"}));
    EXPECT_EQ(platform.tcpConnections.size(), 5u);
    EXPECT_TRUE(engine.idle());
}

TEST_F(EngineTest, PulseEndDisplacedByAnotherUnitsStepStillGoesOut) {
    // The pulse end comes while the shared connection is still opening to another unit: neither
    // the pulse end nor that unit's command may be lost.
    engine.AV_Commande(sequenceOf("<Seq><PltPr>21</PltPr><KMdlIR>3</KMdlIR><Cd_IR>200</Cd_IR></Seq>"));
    tcp(GCIR).acceptConnection();
    // Half of the 200 ms pulse. The infrared command that follows redirects the shared connection,
    // which must stay unaccepted until the pulse ends, or the test would no longer meet a
    // connection that is still opening.
    platform.loopImpl.advance(100);
    engine.AV_Commande(sequenceOf("<Seq><PltPr>7</PltPr><KMdlIR>1</KMdlIR><Cd_IR>ir</Cd_IR></Seq>"));
    platform.loopImpl.advance(100); // the pulse ends; the shared connection is still connecting
    engine.AV_Commande(sequenceOf("<Seq><PltPr>7</PltPr><KMdlIR>1</KMdlIR><Cd_IR>ir2</Cd_IR></Seq>"));
    ASSERT_EQ(platform.tcpConnections.size(), 6u);
    tcp(GCIR).acceptConnection();
    tcp(5).acceptConnection();
    EXPECT_EQ(tcp(5).log()->writes, (std::vector<std::string>{"setstate,1:2,0\r\n"}));
    EXPECT_EQ(tcp(GCIR).log()->host, "10.0.0.7");
    EXPECT_EQ(writes(GCIR).back(), "sendir,1:3,ir2\r\n");
    EXPECT_TRUE(engine.idle());
}

// Learning listens on the shared connection to unit 1. If the end of a pulse took that connection
// back to the relay unit, learned codes would be lost, so it has to use another.
TEST_F(EngineTest, PulseEndLeavesLearningAsItWas) {
    engine.AV_Commande(sequenceOf("<Seq><PltPr>21</PltPr><KMdlIR>3</KMdlIR><Cd_IR>200</Cd_IR></Seq>"));
    tcp(GCIR).acceptConnection();
    std::vector<std::string> codes;
    engine.demarreApprentissageGC("1", [&](const telnetEvent& e) { codes.push_back(e.telnetCommand); });
    tcp(GCIR).acceptConnection();
    platform.loopImpl.advance(200);
    EXPECT_TRUE(EngineProbe::gcIr(engine).curModeApprentissage());
    EXPECT_EQ(tcp(GCIR).log()->host, "10.0.0.7");
    // Arrives after the pulse has ended and before connection 5 is accepted; the code must reach
    // the callback unchanged, with its final \r.
    tcp(GCIR).receive("sendir,1:1,1,38000,1,1,20,20\r");
    EXPECT_EQ(codes, (std::vector<std::string>{"sendir,1:1,1,38000,1,1,20,20\r"}));
    ASSERT_EQ(platform.tcpConnections.size(), 6u);
    tcp(5).acceptConnection();
    EXPECT_EQ(tcp(5).log()->writes, (std::vector<std::string>{"setstate,1:2,0\r\n"}));
}

// The end of a pulse counts as background work until it is sent or given up, so an unreachable
// unit could keep the engine from becoming idle. The limit is requestTimeoutMs, counted from the
// end of the pulse at 200 ms.
TEST_F(EngineTest, PulseEndToAUnitThatNeverAcceptsIsGivenUp) {
    engine.AV_Commande(sequenceOf("<Seq><PltPr>21</PltPr><KMdlIR>3</KMdlIR><Cd_IR>200</Cd_IR></Seq>"));
    tcp(GCIR).acceptConnection();
    // Takes the shared connection to another unit, so that the pulse end needs connection 5, which
    // the test leaves unaccepted.
    engine.AV_Commande(sequenceOf("<Seq><PltPr>7</PltPr><KMdlIR>1</KMdlIR><Cd_IR>ir</Cd_IR></Seq>"));
    platform.loopImpl.advance(200);
    EXPECT_FALSE(engine.idle());
    platform.loopImpl.advance(engine.requestTimeoutMs);
    EXPECT_EQ(EngineProbe::backgroundWork(engine), 0u);
    EXPECT_EQ(tcp(5).state(), TcpConnection::State::Disconnected);
}

// Number 77 matches no unit, so there is no module or port to fill in: the text becomes
// sendir,:,second and stays pending. With the connection to unit 1 closed, that line can't reach
// it.
TEST_F(EngineTest, UnknownGlobalCacheUnitSendsNothingToTheLastUnit) {
    engine.AV_Commande(sequenceOf("<Seq><PltPr>7</PltPr><KMdlIR>1</KMdlIR><Cd_IR>first</Cd_IR></Seq>"));
    tcp(GCIR).acceptConnection();
    engine.AV_Commande(sequenceOf("<Seq><PltPr>7</PltPr><KMdlIR>77</KMdlIR><Cd_IR>second</Cd_IR></Seq>"));
    EXPECT_EQ(writes(GCIR), (std::vector<std::string>{"sendir,1:3,first\r\n"}));
    EXPECT_EQ(tcp(GCIR).state(), TcpConnection::State::Disconnected);
    EXPECT_EQ(EngineProbe::gcIr(engine).pendingCommand(), "sendir,:,second");
}

// The number after # is Rpttn. B reuses the connection because the address is unchanged, hence a
// single connect before the two writes.
TEST_F(EngineTest, UsbUirtKeepsItsConnectionWhileTheAddressStays) {
    for (const char* code : {"A", "B"}) {
        engine.AV_Commande(
            sequenceOf(std::string("<Seq><PltPr>0</PltPr><Cd_IR>") + code + "</Cd_IR><Rpttn>1</Rpttn></Seq>"));
        playPeers();
    }
    EXPECT_EQ(events(USBUIRT), (std::vector<std::string>{"connect 10.0.0.11:9000", "write A#1", "write B#1"}));
    // Takes effect with the next command: events 0 to 2 are the first connect and its two writes,
    // 3 is the close, 4 the connect to the new port, and the last one the write of C.
    engine.USBUIRT_Port = 9002;
    engine.AV_Commande(sequenceOf("<Seq><PltPr>0</PltPr><Cd_IR>C</Cd_IR><Rpttn>1</Rpttn></Seq>"));
    playPeers();
    EXPECT_EQ(events(USBUIRT).back(), "write C#1");
    EXPECT_EQ(events(USBUIRT)[3], "close");
    EXPECT_EQ(events(USBUIRT)[4], "connect 10.0.0.11:9002");
}

} // namespace
} // namespace pupitre::test
