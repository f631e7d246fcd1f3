/*
 * Feeds XML command records to the real engine and compares what each simulated device logged,
 * down to line endings, headers and query values. The fixture starts the simulated home first,
 * because device lists, profile addresses and records take their ports from it, and then points
 * the engine at it. Each record goes through one helper, which sends it, waits for the target
 * device's log to grow and hands the check just the new entries. One home and one engine serve the
 * whole test.
 */
#include "engine/EngineOnQt.h"
#include "support/HomesimProcess.h"
#include "support/EngineProbe.h"

namespace pupitre::test {
namespace {

using nlohmann::json;

// One command of every driver family, sent by the engine on the Qt platform, as the simulated
// home received it.
class DeviceTraffic : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(home.start());
        panel.engine.setDeviceList(Emetteur::DeviceList::GlobalCache, EngineOnQt::xml(
            "<L><IRT><KIRTrans>1</KIRTrans><Type>7</Type><AdresseIPDirecte>127.0.0.32</AdresseIPDirecte>"
            "<AdresseModule>1</AdresseModule><AdresseConnecteur>3</AdresseConnecteur></IRT>"
            "<IRT><KIRTrans>3</KIRTrans><Type>21</Type><AdresseIPDirecte>127.0.0.33</AdresseIPDirecte>"
            "<AdresseModule>1</AdresseModule><AdresseConnecteur>2</AdresseConnecteur></IRT>"
            "<IRT><KIRTrans>2</KIRTrans><Type>20</Type><AdresseIPDirecte>127.0.0.34</AdresseIPDirecte>"
            "<AdresseModule>2</AdresseModule></IRT></L>"));
        panel.engine.setDeviceList(Emetteur::DeviceList::IrTrans, EngineOnQt::xml(withPorts(
            "<L><IRT><KIRTrans>4</KIRTrans><Type>6</Type><AdresseIPDirecte>127.0.0.1:{port:irtrans}"
            "</AdresseIPDirecte></IRT></L>", home)));
        panel.engine.setDeviceList(Emetteur::DeviceList::Hue, EngineOnQt::xml(withPorts(
            "<L><IRT><KIRTrans>5</KIRTrans><Type>26</Type><AdresseIP>127.0.0.1:{port:hue}</AdresseIP>"
            "<LIRTrans>demo-user</LIRTrans></IRT></L>", home)));
        ProfileAddresses profile;
        profile.USBUIRT_IP = "127.0.0.1";
        profile.USBUIRT_Port = home.port("usbuirt");
        profile.ServeurOWNIP = "127.0.0.1";
        profile.ServeurOWNPort = home.port("own");
        profile.ZIBASEIP = "127.0.0.1:" + std::to_string(home.port("zibase"));
        profile.EvntGhstIP = "127.0.0.1";
        profile.EvntGhstPort = home.port("eventghost");
        panel.engine.applyProfileAddresses(profile);
    }

    // Sends the record and hands the device's new receptions to the check.
    void expect(const std::string& record, const std::string& device, std::size_t count,
                const std::function<void(const std::vector<json>&)>& check) {
        SCOPED_TRACE(device + ": " + record);
        // The log is cumulative, and lamp and rs232 are used twice. With one old entry and a count
        // of 1, the wait is for two, and the check sees the second as l[0].
        std::size_t before = home.received(device).size();
        ASSERT_TRUE(panel.send(withPorts(record, home)));
        // A failed assertion leaves only this helper: the check is skipped, so it may index the
        // first count entries untested, and the test goes on with the next record.
        ASSERT_TRUE(home.waitForReceived(device, before + count));
        std::vector<json> lines = home.received(device);
        check(std::vector<json>(lines.begin() + long(before), lines.end()));
    }

    // Declared before the engine, so that the engine is destroyed first, while its peers still
    // exist.
    HomesimProcess home{json{{"devices",
                              {{"gc-ir", {{"kind", "globalcache"}, {"host", "127.0.0.32"}}},
                               {"gc-relay", {{"kind", "globalcache"}, {"host", "127.0.0.33"}}},
                               {"gc-serial", {{"kind", "globalcache"}, {"host", "127.0.0.34"}, {"serialPorts", {2}}}},
                               {"usbuirt", {{"kind", "raw"}}},
                               {"rs232", {{"kind", "raw"}}},
                               {"own", {{"kind", "openwebnet"}}},
                               {"lamp", {{"kind", "http"}}},
                               {"guarded",
                                {{"kind", "http"},
                                 {"basicAuth", {{"user", "admin"}, {"password", "s3cr&t:x"}}},
                                 {"state", {{"path", "/state"}, {"body", "57"}}}}},
                               {"jeedom",
                                {{"kind", "jeedom"},
                                 {"state", {{"path", "/core/api/jeeApi.php"}, {"query", {{"type", "info"}}}, {"body", "40"}}}}},
                               {"irtrans", {{"kind", "irtrans"}}},
                               {"zibase", {{"kind", "zibase"}}},
                               {"hue",
                                {{"kind", "hue"}, {"user", "demo-user"},
                                 {"lights", {{"1", {{"name", "Salon"}, {"on", true}, {"bri", 200}}}}}}},
                               {"eventghost", {{"kind", "eventghost"}}},
                               {"wol", {{"kind", "wol"}}}}}}};
    EngineOnQt panel;
};

TEST_F(DeviceTraffic, EveryDriverFamilyArrivesByteExact) {
    expect("<A><PltPr>0</PltPr><Cd_IR>1234ABCD</Cd_IR><Rpttn>2</Rpttn></A>", "usbuirt", 1,
           [](const auto& l) { EXPECT_EQ(l[0]["text"], "1234ABCD#2"); });

    expect("<A><PltPr>3</PltPr><URL>http://127.0.0.1:{port:lamp}</URL><Cd_IR>/api/light?id=3</Cd_IR>"
           "<HTTPJSN>{\"on\":true}</HTTPJSN><HTTPMTHDJSN>PUT</HTTPMTHDJSN></A>",
           "lamp", 1, [](const auto& l) {
               EXPECT_EQ(l[0]["method"], "PUT");
               EXPECT_EQ(l[0]["path"], "/api/light");
               EXPECT_EQ(l[0]["query"], (json{{"id", "3"}}));
               EXPECT_EQ(l[0]["headers"]["content-type"], "application/json");
               EXPECT_EQ(l[0]["body"], "{\"on\":true}");
           });

    // The placeholder makes the engine read URL_Ett first: the device answers 57, URL_PsBrght adds
    // 10, and level=67 goes out. Hence two receptions, both with the login. The password's
    // ampersand and colon must survive XML decoding and Basic authentication, which splits at the
    // first colon.
    expect("<A><PltPr>3</PltPr><URL_Prfx>http://127.0.0.1:{port:guarded}</URL_Prfx>"
           "<Cd_IR>/set?level=QOR:ETAT1_Bright</Cd_IR><URL_Ett>/state</URL_Ett><URL_PsBrght>10</URL_PsBrght>"
           "<URL_Lgn>admin</URL_Lgn><URL_PWD>s3cr&amp;t:x</URL_PWD></A>",
           "guarded", 2, [](const auto& l) {
               EXPECT_EQ(l[0]["path"], "/state");
               EXPECT_EQ(l[0]["authorized"], true);
               EXPECT_EQ(l[1]["method"], "GET");
               EXPECT_EQ(l[1]["query"], (json{{"level", "67"}}));
               EXPECT_EQ(l[1]["authorized"], true);
           });

    expect("<A><PltPr>4</PltPr><URL>127.0.0.1</URL><RS232Prt>{port:rs232}</RS232Prt><RS232CR>1</RS232CR>"
           "<RS232Ncdng>0</RS232Ncdng><Cd_IR>PWR ON</Cd_IR></A>",
           "rs232", 1, [](const auto& l) { EXPECT_EQ(l[0]["text"], "PWR ON\n"); });

    expect("<A><PltPr>4</PltPr><URL>127.0.0.1</URL><RS232Prt>{port:rs232}</RS232Prt><RS232CR>0</RS232CR>"
           "<RS232Ncdng>1</RS232Ncdng><Cd_IR>PWR01</Cd_IR></A>",
           "rs232", 1, [](const auto& l) {
               // RS232Ncdng 1 sends a binary frame instead of bare text, so the raw bytes are
               // compared too. Inside it the command has gained a leading !1 and a closing
               // carriage return.
               EXPECT_EQ(l[0]["hex"], "49534350000000100000000801000000213150575230310d");
               EXPECT_EQ(l[0]["iscp"], (json{"!1PWR01\r"}));
           });

    expect("<A><PltPr>6</PltPr><KMdlIR>4</KMdlIR><LCtgr>Home Cinema Amp</LCtgr><KMtrl>7</KMtrl><Kctn>42</Kctn></A>",
           "irtrans", 1, [](const auto& l) {
               EXPECT_EQ(l[0]["path"], "/send.htm");
               // Only the first space of LCtgr becomes an underscore; the second stays. KMtrl is
               // then appended.
               EXPECT_EQ(l[0]["query"], (json{{"remote", "Home_Cinema Amp_7"}, {"command", "42"}}));
           });

    expect("<A><PltPr>7</PltPr><KMdlIR>1</KMdlIR><Cd_IR>1,38000,1,1,341,170,21,21</Cd_IR></A>", "gc-ir", 1,
           [](const auto& l) {
               EXPECT_EQ(l[0]["text"], "sendir,1:3,1,38000,1,1,341,170,21,21\r\n");
               EXPECT_EQ(l[0]["port"], 4998);
           });

    // Cd_IR is the pulse length here: one record gives a closing and, later, an opening. The check
    // asks for a gap of 150, half of the 300 requested.
    expect("<A><PltPr>21</PltPr><KMdlIR>3</KMdlIR><Cd_IR>300</Cd_IR></A>", "gc-relay", 2, [](const auto& l) {
        EXPECT_EQ(l[0]["text"], "setstate,1:2,1\r\n");
        EXPECT_EQ(l[1]["text"], "setstate,1:2,0\r\n");
        // Times are the unit's receptions: a late delivery of the closing shortens the gap it sees.
        EXPECT_GE(l[1]["time"].template get<std::int64_t>() - l[0]["time"].template get<std::int64_t>(), 150);
    });

    // The list entry has a module but no connector, and the text goes out without a sendir prefix,
    // on port 5000 rather than 4998.
    expect("<A><PltPr>20</PltPr><KMdlIR>2</KMdlIR><RS232CR>0</RS232CR><RS232Ncdng>0</RS232Ncdng><Cd_IR>PWON</Cd_IR></A>",
           "gc-serial", 1, [](const auto& l) {
               EXPECT_EQ(l[0]["text"], "PWON\r");
               EXPECT_EQ(l[0]["port"], 5000);
           });

    // The first command has to open the command channel with *99*0## before it can go out, hence
    // two receptions.
    expect("<A><PltPr>17</PltPr><Cd_IR>*1*1*11##</Cd_IR></A>", "own", 2, [](const auto& l) {
        EXPECT_EQ(l[0]["text"], "*99*0##");
        EXPECT_EQ(l[1]["text"], "*1*1*11##");
    });

    expect("<A><PltPr>13</PltPr><Cmd>dim</Cmd><AdrX10>A1</AdrX10><Cmpl>40</Cmpl></A>", "zibase", 1,
           [](const auto& l) {
               EXPECT_EQ(l[0]["path"], "/cgi-bin/domo.cgi");
               EXPECT_EQ(l[0]["query"], (json{{"cmd", "DIM A1 P5 40"}}));
           });

    // URL_PsDm lowers the value read: 40 - 15 = 25. URL_Ett and Cd_IR are each appended to
    // URL_Prfx, so id=3 is in the command's query as well.
    expect("<A><PltPr>25</PltPr><URL_Prfx>http://127.0.0.1:{port:jeedom}/core/api/jeeApi.php?id=3</URL_Prfx>"
           "<Cd_IR>&amp;type=cmd&amp;slider=QOR:ETAT1_Dim</Cd_IR><URL_Ett>&amp;type=info</URL_Ett>"
           "<URL_PsDm>15</URL_PsDm></A>",
           "jeedom", 2, [](const auto& l) {
               EXPECT_EQ(l[0]["stateRead"], true);
               EXPECT_EQ(l[1]["query"], (json{{"id", "3"}, {"type", "cmd"}, {"slider", "25"}}));
               // This record has no login, so none may be carried over from the guarded device
               // above.
               EXPECT_FALSE(l[1]["headers"].contains("authorization"));
           });

    // The engine puts /api and the entry's LIRTrans before both paths. The light's brightness is
    // 200 and the step down 50, so the placeholder becomes 150.
    expect("<A><PltPr>26</PltPr><KMdlIR>5</KMdlIR><Cd_IR>/lights/1/state</Cd_IR><JSON>{\"bri\":QOR:ETAT1_Dim}</JSON>"
           "<URL_Ett>/lights/1</URL_Ett><URL_PsDm>50</URL_PsDm></A>",
           "hue", 2, [](const auto& l) {
               EXPECT_EQ(l[0]["method"], "GET");
               EXPECT_EQ(l[0]["path"], "/api/demo-user/lights/1");
               EXPECT_EQ(l[1]["method"], "PUT");
               EXPECT_EQ(l[1]["path"], "/api/demo-user/lights/1/state");
               EXPECT_EQ(l[1]["body"], "{\"bri\":150}");
           });

    expect("<A><PltPr>28</PltPr><Cd_IR>Salon.Volume.Up</Cd_IR></A>", "eventghost", 1,
           [](const auto& l) { EXPECT_EQ(l[0]["text"], "Salon.Volume.Up"); });

    // PltPr 3 does not lead to an HTTP request here: after QOR:WoL/ come the address, the MAC and
    // the port, parted by slashes.
    expect("<A><Vnc>1</Vnc><Cmprtmnt>2</Cmprtmnt><PltPr>3</PltPr>"
           "<Cd_IR>QOR:WoL/127.0.0.1/0a-1b-2c-3d-4e-5f/{port:wol}</Cd_IR></A>",
           "wol", 1, [](const auto& l) {
               EXPECT_EQ(l[0]["wol"]["mac"], "0A:1B:2C:3D:4E:5F");
               // A magic packet is six FF bytes and sixteen copies of the MAC: 6 + 16 * 6 = 102
               // bytes, or 204 hex digits. The template keyword is required because l has a
               // deduced type.
               EXPECT_EQ(l[0]["hex"].template get<std::string>().size(), 204u);
           });

    // A full http address in Cd_IR goes out as an HTTP request, although PltPr 7 with a KMdlIR
    // means a Global Caché unit above.
    expect("<A><Vnc>1</Vnc><Cmprtmnt>2</Cmprtmnt><PltPr>7</PltPr><Cd_IR>http://127.0.0.1:{port:lamp}/scene?n=2</Cd_IR></A>",
           "lamp", 1, [](const auto& l) {
               EXPECT_EQ(l[0]["path"], "/scene");
               EXPECT_EQ(l[0]["query"], (json{{"n", "2"}}));
           });
}

} // namespace
} // namespace pupitre::test
