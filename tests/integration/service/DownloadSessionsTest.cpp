// Downloads of several terminals of one member at once: each keeps its own files until it is
// closed or left unused, and none that is under way makes room for another.
#include "DownloadSessions.h"

#include <sodium.h>

#include <gtest/gtest.h>

namespace pupitre::service {
namespace {

using Sessions = DownloadSessions;
using std::chrono::minutes;

struct Opened {
    std::string token;
    bool has(Sessions& sessions, Sessions::Clock::time_point at) const {
        return sessions.find(token, "salle.xml", at).has_value();
    }
};

Opened openWithFile(Sessions& sessions, const std::string& terminal, Sessions::Clock::time_point at) {
    std::optional<std::string> token = sessions.open("1001", terminal, at);
    EXPECT_TRUE(token) << terminal;
    if (token) sessions.add(*token, "salle.xml", {"text/xml", "<Salles/>", {}});
    return {token.value_or("")};
}

class ServiceDownloadSessions : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_GE(sodium_init(), 0); }
    Sessions sessions;
    Sessions::Clock::time_point start = Sessions::Clock::now();
};

TEST_F(ServiceDownloadSessions, ClosingOneTerminalLeavesTheOthers) {
    Opened living = openWithFile(sessions, "1", start);
    Opened skinOfKitchen = openWithFile(sessions, "2", start);
    Opened kitchen = openWithFile(sessions, "2", start);
    sessions.closeTerminal("1001", "2");
    EXPECT_TRUE(living.has(sessions, start));
    EXPECT_FALSE(kitchen.has(sessions, start));
    EXPECT_FALSE(skinOfKitchen.has(sessions, start)) << "the skin pictures of that terminal go too";
    sessions.closeTerminal("1002", "1");
    EXPECT_TRUE(living.has(sessions, start)) << "another member's terminal of the same key";
}

TEST_F(ServiceDownloadSessions, ALiveDownloadIsNeverTakenToMakeRoom) {
    Opened living = openWithFile(sessions, "1", start);
    for (std::size_t i = 1; i < Sessions::MaxPerMember; ++i) openWithFile(sessions, "2", start);
    EXPECT_FALSE(sessions.open("1001", "2", start)) << "every place holds a live download";
    EXPECT_TRUE(living.has(sessions, start));
    EXPECT_TRUE(sessions.open("1002", "1", start)) << "other members are not limited by it";
    // Later, the downloads left unused for a while make room; the one still fetched from stays.
    auto later = start + Sessions::LiveWindow + minutes(1);
    EXPECT_TRUE(living.has(sessions, later));
    for (std::size_t i = 0; i < 4; ++i) EXPECT_TRUE(sessions.open("1001", "3", later));
    EXPECT_TRUE(living.has(sessions, later));
}

TEST_F(ServiceDownloadSessions, AnUnusedDownloadExpiresAndAFetchedOneDoesNot) {
    Opened skinOnly = openWithFile(sessions, "1", start); // the panel then chose the online service
    Opened slow = openWithFile(sessions, "2", start);
    for (auto at = start; at < start + Sessions::IdleLifetime * 2; at += minutes(1)) ASSERT_TRUE(slow.has(sessions, at));
    EXPECT_FALSE(skinOnly.has(sessions, start + Sessions::IdleLifetime * 2));
}

TEST_F(ServiceDownloadSessions, ATerminalStartingAgainClosesItsAbandonedDownload) {
    Opened abandoned = openWithFile(sessions, "1", start);
    Opened justDone = openWithFile(sessions, "2", start); // its skin pictures, fetched a moment ago
    auto again = start + Sessions::LiveWindow + minutes(1);
    ASSERT_TRUE(justDone.has(sessions, again - minutes(1)));
    openWithFile(sessions, "1", again);
    openWithFile(sessions, "2", again);
    EXPECT_FALSE(abandoned.has(sessions, again));
    EXPECT_TRUE(justDone.has(sessions, again)) << "a download still under way is not cut";
}

} // namespace
} // namespace pupitre::service
