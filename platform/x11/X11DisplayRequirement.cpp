/*
 * Settles, ahead of Qt, whether the program can run on an X11 display and with which arguments Qt
 * is to be started. check() feeds the process's arguments and two environment variables to plan(),
 * which decides from those values alone and yields either a Problem or a Start. Only a Start goes
 * on to answers(), which opens a trial connection and closes it again.
 */
#include "platform/x11/X11DisplayRequirement.hpp"

#include <xcb/xcb.h>

#include <cstdlib>
#include <string_view>

namespace qm::X11DisplayRequirement {

namespace {

constexpr std::string_view xcb = "xcb";

// Qt takes "--name" for "-name".
std::string_view optionName(std::string_view argument)
{
    if (argument.starts_with("--"))
        argument.remove_prefix(1);
    return argument;
}

// The entry of a platform list ("wayland;xcb:opt") that is xcb, with its options.
std::optional<std::string> xcbEntry(std::string_view list)
{
    while (!list.empty()) {
        const std::size_t end = list.find(';');
        const std::string_view entry = list.substr(0, end);
        // Without a colon, find gives npos and the whole entry is compared. For "wayland;xcb:opt"
        // the first pass drops eight characters, and the second matches "xcb" and returns
        // "xcb:opt".
        if (entry.substr(0, entry.find(':')) == xcb)
            return std::string(entry);
        if (end == std::string_view::npos)
            break;
        list.remove_prefix(end + 1);
    }
    return std::nullopt;
}

} // namespace

std::variant<Problem, Start> plan(const std::vector<std::string>& arguments, const char* platformVariable,
                                  const char* displayVariable)
{
    std::optional<std::string> platform;
    if (platformVariable && *platformVariable)
        platform = platformVariable;
    std::optional<std::string> display;
    Start start;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string_view name = optionName(arguments[i]);
        const bool hasValue = i > 0 && i + 1 < arguments.size();
        if (name == "-platform" && hasValue) {
            // A later -platform replaces an earlier one, and the pair is left out of qtArguments.
            platform = arguments[++i];
            continue; // named again below
        }
        if (name == "-display" && hasValue)
            display = arguments[i + 1];
        start.qtArguments.push_back(arguments[i]);
    }
    const std::string named = platform.value_or(std::string(xcb));
    const std::optional<std::string> entry = xcbEntry(named);
    if (!entry)
        return Problem{Problem::Kind::otherPlatform, named};
    // Placed right after the program name, which has to stay first.
    start.qtArguments.insert(start.qtArguments.begin() + (start.qtArguments.empty() ? 0 : 1), {"-platform", *entry});
    if (!display)
        display = displayVariable ? displayVariable : "";
    if (display->empty())
        return Problem{Problem::Kind::noDisplay, {}};
    start.display = *display;
    return start;
}

bool answers(const std::string& display)
{
    // xcb_connect returns an object even on failure, so the error is asked for separately and the
    // disconnect is due either way.
    xcb_connection_t* connection = xcb_connect(display.empty() ? nullptr : display.c_str(), nullptr);
    const bool connected = xcb_connection_has_error(connection) == 0;
    xcb_disconnect(connection);
    return connected;
}

std::variant<Problem, Start> check(int argc, char** argv)
{
    auto planned = plan(std::vector<std::string>(argv, argv + argc), std::getenv("QT_QPA_PLATFORM"),
                        std::getenv("DISPLAY"));
    if (const Start* start = std::get_if<Start>(&planned); start && !answers(start->display))
        return Problem{Problem::Kind::unreachable, start->display};
    return planned;
}

} // namespace qm::X11DisplayRequirement
