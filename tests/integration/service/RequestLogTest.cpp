// The request log on a disk that refuses its writes: the lines go to stderr instead, with the
// reason, rather than being lost.
#include "RequestLog.h"

#include <QFile>

#include <gtest/gtest.h>

#include <string>

namespace pupitre::test {
namespace {

TEST(RequestLogWrites, LinesTheFileRefusesReachStderr) {
    if (!QFile::exists("/dev/full")) GTEST_SKIP() << "no /dev/full here";
    testing::internal::CaptureStderr();
    {
        service::RequestLog log("/dev/full");
        log.note("started");
        service::Answer answer = service::Answer::plain(200, "ok\n");
        log.write({"Salle.php", "fgetAll", nullptr, &answer, ""});
    }
    std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("cannot write the log /dev/full"), std::string::npos) << said;
    EXPECT_NE(said.find("\"service\":\"started\""), std::string::npos) << said;
    EXPECT_NE(said.find("\"endpoint\":\"Salle.php\""), std::string::npos) << said;
}

} // namespace
} // namespace pupitre::test
