/*
 * Checks the accounting that tells, type by type, whether clipboard bytes are kept, left out, or
 * end the read. A budget has state: what is kept lowers the total left for later types, so the
 * order of calls decides the results. Text is measured against its own limit only and takes
 * nothing from that total.
 */
#include "platform/ClipboardReadBudget.hpp"

#include <gtest/gtest.h>
#include <vector>

using namespace qm;

namespace {

constexpr qsizetype mebibyte = 1024 * 1024;
constexpr qsizetype perType = 32 * mebibyte;

using Fit = ClipboardReadBudget::Fit;

// Types taken one after another within one total, as a read asks for them, and how each fits.
TEST(ClipboardReadBudget, EachTypeIsKeptLeftOutOrEndsTheReadInTurn)
{
    struct Take {
        const char* type;
        qsizetype size;
        Fit fit;
    };
    struct Case {
        const char* name;
        qsizetype total;
        std::vector<Take> takes;
    };
    // In the second case the 10 bytes of text cost the total nothing, the next 20 MiB leave 12 of
    // 32, and another 20 MiB no longer fit. In the third, a format one byte too large uses up
    // nothing, so a full 32 MiB still fit after it.
    const Case cases[] = {
        {"formats as large as the total, one by one",
         perType,
         {{"UTF8_STRING", perType, Fit::kept},
          {"application/x-a", perType, Fit::kept},
          {"application/x-b", 1, Fit::endsRead}}},
        {"the first format past what the total leaves ends the read",
         perType,
         {{"UTF8_STRING", 10, Fit::kept},
          {"application/x-a", 20 * mebibyte, Fit::kept},
          {"application/x-b", 20 * mebibyte, Fit::endsRead}}},
        {"a format above its own limit with the total untouched is only left out",
         perType,
         {{"application/x-a", perType + 1, Fit::leftOut}, {"application/x-b", perType, Fit::kept}}},
        {"the text stands apart from a total already spent",
         perType,
         {{"application/x-a", perType, Fit::kept},
          {"UTF8_STRING", perType, Fit::kept},
          {"text/plain", perType + 1, Fit::leftOut},
          {"application/x-b", 1, Fit::endsRead}}},
        {"a small total", mebibyte, {{"application/x-a", mebibyte, Fit::kept}, {"application/x-b", 1, Fit::endsRead}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new budget for each case, since what one case spends would otherwise count against the
        // next.
        ClipboardReadBudget budget(perType, c.total);
        for (const Take& take : c.takes) {
            SCOPED_TRACE(take.type);
            EXPECT_EQ(budget.take(QString::fromLatin1(take.type), take.size), take.fit);
        }
    }
}

// What a read asks for at most, before it knows the size: the text its own limit, every
// other type no more than what the total leaves.
TEST(ClipboardReadBudget, TheLimitOfTheNextTypeIsWhatTheTotalLeaves)
{
    ClipboardReadBudget budget(perType, perType);
    EXPECT_EQ(budget.limit("application/x-a"), perType);
    ASSERT_EQ(budget.take("application/x-a", 20 * mebibyte), Fit::kept);
    EXPECT_EQ(budget.limit("application/x-b"), 12 * mebibyte);
    EXPECT_EQ(budget.limit("UTF8_STRING"), perType);
    // Going over means different things: the other type was held to the 12 MiB left of the total,
    // so reading on is pointless, while the text only broke its own limit.
    EXPECT_EQ(budget.overLimit("application/x-b"), Fit::endsRead);
    EXPECT_EQ(budget.overLimit("UTF8_STRING"), Fit::leftOut);
}

} // namespace
