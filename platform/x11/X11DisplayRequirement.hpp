#pragma once

#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace qm::X11DisplayRequirement {

// Quillmoor runs on an X11 display alone, through Qt's xcb platform, and Qt ends a process
// whose platform cannot start with abort(). Both are settled before Qt is loaded.

// What stands in the way: a platform that is not X11 was named (`name`: what was named),
// no display is named (DISPLAY unset or empty, no -display), or the display `name` does not
// answer.
struct Problem {
    enum class Kind {
        otherPlatform,
        noDisplay,
        unreachable,
    };
    Kind kind = Kind::noDisplay;
    std::string name;
    bool operator==(const Problem&) const = default;
};

// How Qt is started: its arguments, which name the xcb platform (left to itself, Qt takes
// Wayland in a Wayland session), and the display to open (empty: DISPLAY).
struct Start {
    std::vector<std::string> qtArguments;
    std::string display;
    bool operator==(const Start&) const = default;
};

// Reads the platform (-platform, else QT_QPA_PLATFORM; a list is usable when it offers
// xcb) and the display (-display, else DISPLAY) as Qt does. Touches nothing.
std::variant<Problem, Start> plan(const std::vector<std::string>& arguments, const char* platformVariable,
                                  const char* displayVariable);

// Whether the display accepts a connection (empty: the one DISPLAY names).
bool answers(const std::string& display);

// `plan` over this process's arguments and environment, then `answers`.
std::variant<Problem, Start> check(int argc, char** argv);

} // namespace qm::X11DisplayRequirement
