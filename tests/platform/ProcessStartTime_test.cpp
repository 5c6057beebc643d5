/*
 * Checks reading a process's start time, first from sample stat lines, then from the running
 * system. Both functions return an optional that is empty when no valid time can be read.
 */
#include "platform/ProcessStartTime.hpp"

#include <QCoreApplication>
#include <gtest/gtest.h>

namespace qm {
namespace {

struct StatCase {
    const char* line;
    std::optional<std::uint64_t> expected;
};

TEST(ProcessStartTime, ReadsFieldTwentyTwoAfterTheCommandName)
{
    // Counting begins after the last closing parenthesis, as the name may hold blanks and
    // parentheses; the start time is the 20th word from there. The third line uses the largest
    // 64-bit value, which a signed type could not hold.
    const StatCase cases[] = {
        {"1234 (xterm) S 1 1234 1234 0 -1 4194560 1 0 0 0 0 0 0 0 20 0 1 0 98765 1000 100 18446744073709551615\n",
         98765},
        // A command name with blanks and parentheses of its own.
        {"77 (a) b (c) R 1 77 77 0 -1 0 0 0 0 0 0 0 0 0 20 0 1 0 42 0 0\n", 42},
        {"5 (x) S 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 18446744073709551615 0", 18446744073709551615ull},
        {"5 (x) S 1 2 3", std::nullopt}, // cut short
        {"no parenthesis at all 1 2 3", std::nullopt},
        {"5 (x) S 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 -19 0", std::nullopt}, // not a count
        {"5 (x) S 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 12ab 0", std::nullopt},
    };
    for (const StatCase& c : cases) {
        EXPECT_EQ(parseProcessStartTime(QByteArrayView(c.line)), c.expected) << c.line;
    }
}

TEST(ProcessStartTime, OurOwnProcessHasOneAndAMissingOneHasNone)
{
    const auto own = readProcessStartTime(QCoreApplication::applicationPid());
    ASSERT_TRUE(own.has_value());
    // The start time stays the same for the life of a process, so two reads must agree.
    EXPECT_EQ(readProcessStartTime(QCoreApplication::applicationPid()), own);
    EXPECT_FALSE(readProcessStartTime(0).has_value());
    EXPECT_FALSE(readProcessStartTime(-4).has_value());
    // Linux process ids stay far below this number, so no such process can exist.
    EXPECT_FALSE(readProcessStartTime(std::numeric_limits<int>::max()).has_value());
}

} // namespace
} // namespace qm
