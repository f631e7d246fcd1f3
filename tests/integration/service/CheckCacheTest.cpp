// The cache of passed sign-in checks: what still counts and what no longer does.
#include "CheckCache.h"

#include <gtest/gtest.h>

namespace pupitre::service {
namespace {

TEST(ServiceCheckCache, AnEntryCountsOnlyForItsIdentityItsRecordAndItsLifetime) {
    ASSERT_GE(sodium_init(), 0);
    CheckCache cache;
    auto start = CheckCache::Clock::now();
    CheckCache::Digest record = cache.recordOf("demo", "$argon2id$old");
    CheckCache::Digest identity = cache.identityOf("1001", "demo", "demo-pupitre");
    cache.remember(identity, record, start);

    EXPECT_TRUE(cache.holds(identity, record, start + std::chrono::minutes(1)));
    EXPECT_FALSE(cache.holds(cache.identityOf("1001", "demo", "demo-pupitrE"), record, start));
    EXPECT_FALSE(cache.holds(cache.identityOf("1001", "demop", "upitre"), record, start)) << "parts are kept apart";
    EXPECT_FALSE(cache.holds(identity, record, start + CheckCache::Lifetime));
    // A new password is a new record: the old entry is dropped, even once the record is back.
    cache.remember(identity, record, start);
    EXPECT_FALSE(cache.holds(identity, cache.recordOf("demo", "$argon2id$new"), start));
    EXPECT_FALSE(cache.holds(identity, record, start));
    // Another service start draws another key.
    EXPECT_NE(CheckCache().identityOf("1001", "demo", "demo-pupitre"), identity);
}

TEST(ServiceCheckCache, StaysBoundedUnderManyIdentities) {
    ASSERT_GE(sodium_init(), 0);
    CheckCache cache;
    auto now = CheckCache::Clock::now();
    CheckCache::Digest record = cache.recordOf("demo", "$argon2id$x");
    for (std::size_t i = 0; i < CheckCache::MaxEntries + 100; ++i)
        cache.remember(cache.identityOf("1001", "demo", std::to_string(i)), record, now + std::chrono::milliseconds(i));
    EXPECT_EQ(cache.size(), CheckCache::MaxEntries);
    EXPECT_TRUE(cache.holds(cache.identityOf("1001", "demo", std::to_string(CheckCache::MaxEntries + 99)), record, now));
    EXPECT_FALSE(cache.holds(cache.identityOf("1001", "demo", "0"), record, now)) << "the oldest went first";
}

} // namespace
} // namespace pupitre::service
