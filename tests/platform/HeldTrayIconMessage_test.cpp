/*
 * Checks the one-line text form of a tray icon event, a kind word followed by five numbers, by
 * formatting messages and parsing them back. Formatting ends the line with a line feed, which has
 * to be cut off before parsing.
 */
#include "platform/posix/HeldTrayIconMessage.hpp"

#include <gtest/gtest.h>

#include <string>

using qm::HeldTrayIconMessage;

namespace {

TEST(HeldTrayIconMessage, WhatIsFormattedParsesBackTheSame)
{
    using Kind = HeldTrayIconMessage::Kind;
    // The second and third numbers may be negative, and values up to 65536 either way have to fit
    // the buffer.
    const HeldTrayIconMessage messages[] = {
        {Kind::press, 1, 1200, 770, 22, 22},
        {Kind::release, 3, 0, 0, 16, 16},
        {Kind::enter, 0, -40, 2000, 48, 24},
        {Kind::leave, 0, 65536, -65536, 65536, 65536},
    };
    for (const HeldTrayIconMessage& message : messages) {
        char buffer[HeldTrayIconMessage::maxLength];
        const std::size_t length = message.format(buffer);
        ASSERT_GT(length, 1U);
        ASSERT_EQ(buffer[length - 1], '\n');
        const auto parsed = HeldTrayIconMessage::parse(std::string_view(buffer, length - 1));
        ASSERT_TRUE(parsed.has_value()) << std::string(buffer, length);
        EXPECT_EQ(*parsed, message);
    }
    char buffer[HeldTrayIconMessage::maxLength];
    // format fills the buffer while the arguments are evaluated, so the string is built from the
    // finished line, its length taken from the result.
    EXPECT_EQ(std::string(buffer, HeldTrayIconMessage{Kind::press, 1, 1200, 770, 22, 22}.format(buffer)),
              "press 1 1200 770 22 22\n");
}

TEST(HeldTrayIconMessage, MalformedLinesAreIgnored)
{
    // Parsing is strict: exactly five numbers, single blanks and nothing after the last digit. The
    // first number may not reach 256, the fourth may not be negative, and 99999999999 is too large
    // for 32 bits.
    const std::string lines[] = {"",
                                 "press",
                                 "press ",
                                 "press 1 2 3 4",
                                 "press 1 2 3 4 5 6",
                                 "click 1 2 3 4 5",
                                 "PRESS 1 2 3 4 5",
                                 "press 1 2 3 4 x",
                                 "press 1 2 3 4 5x",
                                 "press 1 2 3 -4 5",
                                 "press 256 2 3 4 5",
                                 "press 1 99999999999 3 4 5",
                                 "press 1 2 3 4 5\n",
                                 "press 1 2 3 4 5 ",
                                 "press 1  2 3 4 5x",
                                 std::string(500, 'p')};
    for (const std::string& line : lines)
        EXPECT_FALSE(HeldTrayIconMessage::parse(line).has_value()) << '"' << line << '"';
}

} // namespace
