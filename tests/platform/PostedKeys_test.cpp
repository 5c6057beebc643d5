/*
 * Checks how key events the program posts itself are told apart from the user's, and in what order
 * a chord is sent. PostedKeyLog holds what was posted, and takeIfPosted() removes an entry as it
 * matches it. chordSequence() only computes a list, so it is tested without sending keys.
 */
#include "platform/EventPoster.hpp"

#include <gtest/gtest.h>

using namespace qm;
using namespace std::chrono_literals;

namespace {

// Times are passed in by hand, so expiry is tested without waiting.
const PostedKeyLog::Clock::time_point t0{};

TEST(PostedKeyLog, OurEventsAreRecognisedOnceInOrderAndTheUsersAreNot)
{
    PostedKeyLog log;
    log.record({37, true}, t0);
    log.record({55, true}, t0);
    log.record({55, false}, t0);
    log.record({37, false}, t0);
    EXPECT_FALSE(log.takeIfPosted({38, true}, t0 + 1ms)) << "a key of the user's";
    EXPECT_TRUE(log.takeIfPosted({37, true}, t0 + 1ms));
    EXPECT_FALSE(log.takeIfPosted({37, true}, t0 + 1ms)) << "each posted event counts once";
    EXPECT_TRUE(log.takeIfPosted({55, true}, t0 + 2ms));
    EXPECT_FALSE(log.takeIfPosted({55, true}, t0 + 2ms)) << "the user pressed V as well";
    EXPECT_TRUE(log.takeIfPosted({55, false}, t0 + 3ms));
    EXPECT_TRUE(log.takeIfPosted({37, false}, t0 + 3ms));
    EXPECT_EQ(log.size(), 0u);
}

TEST(PostedKeyLog, EntriesExpireAndAFullLogForgetsTheOldest)
{
    PostedKeyLog log;
    log.record({10, true}, t0);
    // The limit itself counts as expired: an entry is good only for less than its lifetime.
    EXPECT_FALSE(log.takeIfPosted({10, true}, t0 + PostedKeyLog::lifetime)) << "past its deadline";
    EXPECT_EQ(log.size(), 0u);

    // Two more than fit, so the entries for keys 100 and 101 are pushed out and 102 is the oldest
    // left.
    for (std::uint32_t i = 0; i < PostedKeyLog::capacity + 2; ++i)
        log.record({100 + i, true}, t0);
    EXPECT_EQ(log.size(), PostedKeyLog::capacity);
    EXPECT_FALSE(log.takeIfPosted({100, true}, t0));
    EXPECT_FALSE(log.takeIfPosted({101, true}, t0));
    EXPECT_TRUE(log.takeIfPosted({102, true}, t0));
    EXPECT_TRUE(log.takeIfPosted({100 + PostedKeyLog::capacity + 1, true}, t0));
}

TEST(EventPoster, ChordSequenceLetsHeldModifiersGoAndRestoresThem)
{
    using Keys = std::vector<PostedKey>;
    struct Case {
        std::vector<std::uint32_t> held;
        std::vector<std::uint32_t> chord;
        int repeat;
        Keys expected;
    };
    // Held keys are let go first and pressed again last, in the same order. The chord goes down in
    // order and up in reverse, and a repeat of 2 sends only the chord twice, not the held keys.
    const Case cases[] = {
        {{}, {37, 55}, 1, Keys{{37, true}, {55, true}, {55, false}, {37, false}}},
        {{50}, {37, 55}, 1, Keys{{50, false}, {37, true}, {55, true}, {55, false}, {37, false}, {50, true}}},
        {{50, 64},
         {22},
         2,
         Keys{{50, false}, {64, false}, {22, true}, {22, false}, {22, true}, {22, false}, {50, true}, {64, true}}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(EventPoster::chordSequence(c.held, c.chord, c.repeat), c.expected);
}

} // namespace
