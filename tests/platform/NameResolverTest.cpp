// The system's resolver and lookups on a thread of their own: localhost through the real
// resolver (the hosts file, on every machine), the numeric forms it gives, and a lookup that
// is dropped while its resolver still works on it.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>

#include "platform/HostNames.h"
#include "platform/NameResolver.h"
#include "support/FakeNameResolver.h"

namespace qv {
namespace {

// Waits for the lookup to be answered; false when it is not within a minute.
bool Answered(const PendingLookup& lookup) {
    for (int i = 0; i < 60000 && !lookup.Ready(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return lookup.Ready();
}

TEST(NameResolver, LocalhostLeadsToALoopbackAddress) {
    NameLookup lookup = CreateNameResolver()->Resolve("localhost");
    ASSERT_EQ(lookup.outcome, NameLookup::Outcome::Found) << lookup.code;
    ASSERT_FALSE(lookup.addresses.empty());
    for (const std::string& address : lookup.addresses) {
        // Numeric, each once.
        EXPECT_TRUE(ParseIpAddress(address).has_value()) << address;
        EXPECT_EQ(std::count(lookup.addresses.begin(), lookup.addresses.end(), address), 1)
            << address;
    }
    const bool loopback = std::find(lookup.addresses.begin(), lookup.addresses.end(),
                                    "127.0.0.1") != lookup.addresses.end() ||
                          std::find(lookup.addresses.begin(), lookup.addresses.end(), "::1") !=
                              lookup.addresses.end();
    EXPECT_TRUE(loopback) << ::testing::PrintToString(lookup.addresses);
}

TEST(NameResolver, AnIllFormedNameIsNotFound) {
    // A label of 64 characters cannot be a name: no resolver finds it, and none goes to the
    // network for it.
    NameLookup lookup = CreateNameResolver()->Resolve(std::string(64, 'a') + ".example");
    EXPECT_NE(lookup.outcome, NameLookup::Outcome::Found);
    EXPECT_TRUE(lookup.addresses.empty());
}

TEST(PendingLookup, AnswersOnItsThread) {
    auto resolver = std::make_shared<test::FakeNameResolver>();
    resolver->Set("a.example", {"192.0.2.1", "2001:db8::1"});
    std::shared_ptr<PendingLookup> lookup = StartLookup(resolver, "a.example");
    ASSERT_NE(lookup, nullptr);
    ASSERT_TRUE(Answered(*lookup));
    NameLookup result = lookup->Result();
    EXPECT_EQ(result.outcome, NameLookup::Outcome::Found);
    EXPECT_EQ(result.addresses, (std::vector<std::string>{"192.0.2.1", "2001:db8::1"}));
    EXPECT_EQ(resolver->Asked(), std::vector<std::string>{"a.example"});
}

TEST(PendingLookup, ADroppedLookupEndsOnItsOwn) {
    auto resolver = std::make_shared<test::FakeNameResolver>();
    resolver->Hold();
    std::shared_ptr<PendingLookup> lookup = StartLookup(resolver, "slow.example");
    ASSERT_NE(lookup, nullptr);
    EXPECT_FALSE(lookup->Ready());
    // Whoever waited lets go of the lookup and of the resolver: the thread keeps both.
    std::weak_ptr<PendingLookup> left = lookup;
    std::weak_ptr<test::FakeNameResolver> resolverLeft = resolver;
    auto keep = resolver;  // to release it below
    lookup.reset();
    resolver.reset();
    EXPECT_FALSE(left.expired());
    keep->Release();
    keep.reset();
    // Once answered, the thread lets go of both.
    for (int i = 0; i < 60000 && !(left.expired() && resolverLeft.expired()); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_TRUE(left.expired());
    EXPECT_TRUE(resolverLeft.expired());
}

}  // namespace
}  // namespace qv
