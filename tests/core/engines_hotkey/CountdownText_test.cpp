/*
 * Checks the text made from a count of seconds: two-digit minutes up to 3599, an unpadded hour in
 * front from 3600 on.
 */
#include "core/Engines/CountdownText.hpp"

#include <gtest/gtest.h>

using namespace qm;

TEST(CountdownText, MinutesBelowAnHourHoursFromThere)
{
    struct Case {
        std::int64_t seconds;
        const char* text;
    };
    // 5025 is 1 h (3600), 23 min (1380) and 45 s, so "1:23:45"; negative counts clamp to "00:00".
    const Case cases[] = {
        {0, "00:00"},      {59, "00:59"},     {60, "01:00"},       {3599, "59:59"}, {3600, "1:00:00"},
        {5025, "1:23:45"}, {5400, "1:30:00"}, {36000, "10:00:00"}, {-1, "00:00"},   {-3700, "00:00"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CountdownText::format(c.seconds), QString::fromLatin1(c.text)) << c.seconds;
}
