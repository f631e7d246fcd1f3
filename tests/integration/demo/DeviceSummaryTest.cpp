#include "support/PeerProcess.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace pupitre::test;

// The demo's summary of what the simulated devices received, from a log of the simulated home.
TEST(DemoSummary, BinaryReceptionsAreShownFromTheirHexTextAsItStands) {
    QTemporaryDir dir;
    QFile log(dir.filePath("homesim.log"));
    ASSERT_TRUE(log.open(QIODevice::WriteOnly));
    // A Wake-on-LAN packet: its "text" is the lossy rendering the log keeps beside the bytes.
    std::string magic = std::string(12, 'f');
    for (int i = 0; i < 16; ++i) magic += "aabbccddeeff";
    log.write(("{\"time\":1000,\"device\":\"wol\",\"event\":\"receive\",\"peer\":\"127.0.0.1\",\"text\":\"\xEF\xBF\xBD\xEF\xBF\xBD\","
               "\"hex\":\"" + magic + "\"}\n").c_str());
    log.write("{\"time\":1500,\"device\":\"gc\",\"event\":\"receive\",\"peer\":\"127.0.0.1\",\"text\":\"sendir,1:1,x\\r\","
              "\"hex\":\"73656e6469722c313a312c780d\"}\n");
    log.write("{\"time\":1600,\"device\":\"amp\",\"event\":\"receive\",\"peer\":\"127.0.0.1\",\"text\":\"Vol\xC3\xA9\","
              "\"hex\":\"566f6cc3a9\"}\n");
    log.close();
    PeerProcess summary(PeerProcess::built("tools/demo/pupitre-demo-summary"), {log.fileName()});
    ASSERT_EQ(summary.run(std::chrono::seconds(20)), 0);
    std::string out = summary.standardOutput().toStdString();
    EXPECT_NE(out.find("wol          hex ffffffffffffaabbccddeeff"), std::string::npos) << out;
    EXPECT_EQ(out.find("\xEF\xBF\xBD"), std::string::npos) << out;
    EXPECT_NE(out.find("gc           sendir,1:1,x\\r"), std::string::npos) << out;
    EXPECT_NE(out.find("amp          Vol\xC3\xA9"), std::string::npos) << out;
}
