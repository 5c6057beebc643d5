/*
 * Turns one pointer event on the tray icon into a line of text and back. format() writes the
 * kind's name and five numbers; parse() accepts a line only if the name is known, each number is
 * in range and nothing follows the last.
 */
#include "platform/posix/HeldTrayIconMessage.hpp"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdio>

namespace qm {

namespace {

// In the order of Kind: format() indexes this by the enum's value and parse() casts the index
// back.
constexpr std::array<std::string_view, 4> kindNames = {"press", "release", "enter", "leave"};

// Screen coordinates and sizes well inside what X can express.
constexpr int coordinateLimit = 1 << 16;

// Takes one number off the front of `rest`, both bounds included. From " 1 1200" it returns 1 and
// leaves " 1200"; "12x" is refused, as only a space or the end may follow.
std::optional<int> number(std::string_view& rest, int low, int high)
{
    while (!rest.empty() && rest.front() == ' ')
        rest.remove_prefix(1);
    int value = 0;
    const auto [end, error] = std::from_chars(rest.data(), rest.data() + rest.size(), value);
    if (error != std::errc() || end == rest.data() || value < low || value > high)
        return std::nullopt;
    rest.remove_prefix(static_cast<std::size_t>(end - rest.data()));
    if (!rest.empty() && rest.front() != ' ')
        return std::nullopt;
    return value;
}

} // namespace

std::size_t HeldTrayIconMessage::format(char* out) const
{
    const int written = std::snprintf(out, maxLength, "%s %d %d %d %d %d\n",
                                      kindNames[static_cast<std::size_t>(kind)].data(), button, x, y, width, height);
    // snprintf() returns the length it wanted, so a cut line counts as the 63 characters really
    // written.
    return written < 0 ? 0 : std::min(static_cast<std::size_t>(written), maxLength - 1);
}

std::optional<HeldTrayIconMessage> HeldTrayIconMessage::parse(std::string_view line)
{
    const std::size_t space = line.find(' ');
    if (space == std::string_view::npos)
        return std::nullopt;
    HeldTrayIconMessage message;
    std::size_t kind = 0;
    while (kind < kindNames.size() && kindNames[kind] != line.substr(0, space))
        ++kind;
    if (kind == kindNames.size())
        return std::nullopt;
    message.kind = static_cast<Kind>(kind);
    std::string_view rest = line.substr(space);
    const auto button = number(rest, 0, 255);
    const auto x = number(rest, -coordinateLimit, coordinateLimit);
    const auto y = number(rest, -coordinateLimit, coordinateLimit);
    const auto width = number(rest, 0, coordinateLimit);
    const auto height = number(rest, 0, coordinateLimit);
    if (!button || !x || !y || !width || !height || !rest.empty())
        return std::nullopt;
    message.button = *button;
    message.x = *x;
    message.y = *y;
    message.width = *width;
    message.height = *height;
    return message;
}

} // namespace qm
