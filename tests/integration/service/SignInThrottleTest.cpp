// Holding back password guessing: free failures, growing delays, what a success resets, what
// an address shares, and the bounds of the tables. Time is given to every call.
#include "SignInThrottle.h"

#include <gtest/gtest.h>

namespace pupitre::service {
namespace {

using namespace std::chrono_literals;
using Clock = SignInThrottle::Clock;

// Fails `count` guesses one after the other at `at`, each allowed first.
void failGuesses(SignInThrottle& throttle, const std::string& member, const std::string& address, int count,
                 Clock::time_point at) {
    // An allowed check opens an attempt that has to be closed by recordFailure, recordSuccess or
    // abandon; left open, it counts against the guesses that follow. A failed ASSERT_TRUE ends
    // only this helper, not the test that called it.
    for (int i = 0; i < count; ++i) {
        ASSERT_TRUE(throttle.check(member, address, at)) << "guess " << i;
        throttle.recordFailure(member, address, at);
    }
}

TEST(ServiceSignInThrottle, AfterTheFreeFailuresEachGuessWaitsADoublingDelayUntilASuccess) {
    SignInThrottle throttle;
    Clock::time_point t = Clock::now();
    failGuesses(throttle, "1001", "127.0.0.2", 5, t);

    SignInThrottle::Decision held = throttle.check("1001", "127.0.0.2", t);
    EXPECT_FALSE(held);
    EXPECT_EQ(held.wait, 1000ms);
    // The wait is what is left of the delay: 1000 ms less the 400 ms gone by.
    EXPECT_EQ(throttle.check("1001", "127.0.0.2", t + 400ms).wait, 600ms) << "the wait counts down";
    EXPECT_FALSE(throttle.check("1001", "127.0.0.9", t + 400ms)) << "the member is held from any address";
    EXPECT_TRUE(throttle.check("1002", "127.0.0.2", t + 400ms)) << "another member is not held";
    // The allowed check for 1002 opened an attempt, which is given back here without a verdict.
    // The refused checks opened none.
    throttle.abandon("1002", "127.0.0.2");

    // Each failure past the free ones doubles the delay, up to the bound.
    Clock::time_point at = t + 1s;
    // The fifth failure cost 1 s, so the sixth costs 2 s, then 4 s, up to 256 s at i = 7. From i =
    // 8 the doubled value, 512 s, is past the bound and the wait stays at 300 s.
    std::chrono::milliseconds expected = 2000ms;
    for (int i = 0; i < 12; ++i) {
        ASSERT_TRUE(throttle.check("1001", "127.0.0.2", at)) << i;
        throttle.recordFailure("1001", "127.0.0.2", at);
        EXPECT_EQ(throttle.check("1001", "127.0.0.2", at).wait, std::min<std::chrono::milliseconds>(expected, 5min)) << i;
        // Moves to the very instant the wait ends, when a guess is allowed again; 1 ms earlier it
        // is still refused, as the loop further down checks.
        at += std::min<std::chrono::milliseconds>(expected, 5min);
        expected *= 2;
    }
    // Held-back attempts cost nothing and do not lengthen the wait.
    for (int i = 0; i < 100; ++i) EXPECT_FALSE(throttle.check("1001", "127.0.0.2", at - 1ms));

    ASSERT_TRUE(throttle.check("1001", "127.0.0.2", at));
    throttle.recordSuccess("1001", "127.0.0.2");
    failGuesses(throttle, "1001", "127.0.0.2", 5, at);
    // The one entry is that of 1001 with its five new failures; the abandoned attempt of 1002
    // leaves none behind.
    EXPECT_EQ(throttle.memberEntries(), 1u);
}

TEST(ServiceSignInThrottle, GuessesSentAtOnceGetNoMoreChecksThanGuessesSentOneByOne) {
    SignInThrottle throttle;
    Clock::time_point t = Clock::now();
    int allowed = 0;
    // All 64 checks come before any verdict. Attempts under way use up the free failures as failed
    // ones do, so only five pass.
    for (int i = 0; i < 64; ++i) allowed += bool(throttle.check("1001", "127.0.0.2", t));
    EXPECT_EQ(allowed, 5);
    // Four failures and one open attempt still make five, so nothing more is let through until the
    // last verdict is in.
    for (int i = 0; i < 4; ++i) throttle.recordFailure("1001", "127.0.0.2", t);
    EXPECT_FALSE(throttle.check("1001", "127.0.0.2", t)) << "one is still under way";
    throttle.recordFailure("1001", "127.0.0.2", t);
    EXPECT_FALSE(throttle.check("1001", "127.0.0.2", t));
    // Past the delay, one attempt at a time.
    EXPECT_TRUE(throttle.check("1001", "127.0.0.2", t + 1s));
    // The check just before took the single place that opens after the delay.
    EXPECT_FALSE(throttle.check("1001", "127.0.0.2", t + 1s));
    throttle.abandon("1001", "127.0.0.2");
    EXPECT_TRUE(throttle.check("1001", "127.0.0.2", t + 1s)) << "an attempt without a verdict counts for nothing";
}

TEST(ServiceSignInThrottle, AnAddressTryingManyMembersIsHeldAndOthersAreNot) {
    SignInThrottle throttle;
    Clock::time_point t = Clock::now();
    // Each member fails just once, far from the five that would hold a member, while the address
    // gathers all 20 failures. Member 1001 has none of its own, so the refusal below can only come
    // from the address.
    for (int member = 0; member < 20; ++member) failGuesses(throttle, std::to_string(2000 + member), "10.0.0.7", 1, t);
    SignInThrottle::Decision held = throttle.check("1001", "10.0.0.7", t);
    EXPECT_FALSE(held) << "the address failed 20 times";
    EXPECT_EQ(held.wait, 1000ms);
    EXPECT_TRUE(throttle.check("1001", "10.0.0.8", t)) << "the same member from another address";
    throttle.recordSuccess("1001", "10.0.0.8");
    // An IPv6 client holds its whole /64.
    for (int member = 0; member < 20; ++member)
        failGuesses(throttle, std::to_string(3000 + member), "2001:db8:1:2::" + std::to_string(member + 1), 1, t);
    // The 20 failures came from 20 different addresses that share their first four groups, so they
    // add up under one key. The next address differs in the fourth group and starts afresh.
    EXPECT_FALSE(throttle.check("1001", "2001:db8:1:2:ffff::1", t));
    EXPECT_TRUE(throttle.check("1001", "2001:db8:1:3::1", t));
}

TEST(ServiceSignInThrottle, AddressKeys) {
    // Brackets, a zone after the percent sign and the IPv4-mapped prefix are dropped before the
    // key is made. Text that is no address, the empty string included, is its own key.
    const std::pair<const char*, const char*> cases[] = {
        {"127.0.0.1", "127.0.0.1"},
        {"::ffff:192.168.1.20", "192.168.1.20"},
        {"2001:db8:1:2:3:4:5:6", "2001:db8:1:2::/64"},
        {"[2001:db8:1:2::9]", "2001:db8:1:2::/64"},
        {"fe80::1%eth0", "fe80::/64"},
        {"::1", "::/64"},
        {"", ""},
        {"not an address", "not an address"},
    };
    for (const auto& [address, key] : cases) EXPECT_EQ(SignInThrottle::addressKey(address), key) << address;
}

TEST(ServiceSignInThrottle, FailuresAreForgottenAfterAWhileAndTheTablesStayBounded) {
    SignInThrottle::Policy policy;
    policy.maxEntries = 100;
    SignInThrottle throttle(policy);
    Clock::time_point t = Clock::now();
    failGuesses(throttle, "1001", "127.0.0.2", 5, t);
    // One millisecond before the limit the five failures still count: the delay is long over, so
    // one attempt passes and a second beside it does not.
    Clock::time_point stillCounted = t + policy.forgetAfter - 1ms;
    ASSERT_TRUE(throttle.check("1001", "127.0.0.2", stillCounted));
    EXPECT_FALSE(throttle.check("1001", "127.0.0.2", stillCounted)) << "still past the free failures";
    throttle.abandon("1001", "127.0.0.2");
    int allowed = 0;
    // The attempt opened and abandoned a millisecond earlier did not prolong the memory of the
    // failures.
    for (int i = 0; i < 8; ++i) allowed += bool(throttle.check("1001", "127.0.0.2", t + policy.forgetAfter));
    EXPECT_EQ(allowed, 5) << "forgotten: free failures again";
    for (int i = 0; i < 5; ++i) throttle.abandon("1001", "127.0.0.2");

    for (int member = 0; member < 1000; ++member)
        failGuesses(throttle, "m" + std::to_string(member), "10.1." + std::to_string(member / 250) + "." +
                                                                 std::to_string(member % 250),
                    1, t + std::chrono::milliseconds(member));
    EXPECT_LE(throttle.memberEntries(), 100u);
    EXPECT_LE(throttle.addressEntries(), 100u);
    // m999 already has one failure from the loop, and these four make five. Had its entry been
    // dropped, it would stand at four and the next guess would pass; the new address, with four
    // failures, is not what holds it.
    failGuesses(throttle, "m999", "10.9.9.9", 4, t + 1s);
    EXPECT_FALSE(throttle.check("m999", "10.9.9.9", t + 1s)) << "a recent entry stays";
}

} // namespace
} // namespace pupitre::service
