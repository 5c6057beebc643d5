/*
 * Checks the decision taken before Qt starts: which arguments Qt gets and which X display is used,
 * or what prevents the start. plan works on the arguments and on the values of the two environment
 * variables, and returns either a Start or a Problem. A separate test checks that answers is false
 * for displays that nothing serves.
 */
#include "platform/x11/X11DisplayRequirement.hpp"

#include <gtest/gtest.h>

#include <variant>

using namespace qm::X11DisplayRequirement;

namespace {
using Arguments = std::vector<std::string>;
} // namespace

// Read as Qt reads them: -platform (also --platform) before QT_QPA_PLATFORM, -display
// before DISPLAY. Qt is always started on xcb, so that a Wayland session or a variable
// naming another platform first still gives the program its X11 display.
TEST(X11DisplayRequirement, StartsQtOnXcbOrNamesWhatStandsInTheWay)
{
    struct Case {
        const char* name;
        Arguments arguments;
        // nullptr stands for a variable that is not set, "" for one set to nothing; for DISPLAY
        // both lead to noDisplay.
        const char* platformVariable;
        const char* displayVariable;
        std::variant<Problem, Start> expected;
    };
    // Without a platform argument, "-platform xcb" is inserted right after the program name, ahead
    // of the others; one that already names xcb is kept with its options. The name is what comes
    // before the colon and must match exactly, so "xcb:nodbus" passes and "xcbx" does not. In the
    // variable, a list such as "wayland;xcb" is enough if xcb is in it. A display argument stays
    // in place for Qt, and its value also becomes the display.
    const std::vector<Case> cases = {
        {"nothing named", {"quillmoor-app"}, nullptr, ":0", Start{{"quillmoor-app", "-platform", "xcb"}, ":0"}},
        {"no DISPLAY", {"quillmoor-app"}, nullptr, nullptr, Problem{Problem::Kind::noDisplay, ""}},
        {"an empty DISPLAY", {"quillmoor-app"}, "", "", Problem{Problem::Kind::noDisplay, ""}},
        {"-display names it",
         {"quillmoor-app", "-display", ":7"},
         nullptr,
         nullptr,
         Start{{"quillmoor-app", "-platform", "xcb", "-display", ":7"}, ":7"}},
        {"--display before DISPLAY",
         {"quillmoor-app", "--display", ":7"},
         nullptr,
         ":0",
         Start{{"quillmoor-app", "-platform", "xcb", "--display", ":7"}, ":7"}},
        {"-platform xcb with options kept",
         {"quillmoor-app", "-platform", "xcb:nodbus"},
         nullptr,
         ":0",
         Start{{"quillmoor-app", "-platform", "xcb:nodbus"}, ":0"}},
        {"a list offering xcb", {"quillmoor-app"}, "wayland;xcb", ":0", Start{{"quillmoor-app", "-platform", "xcb"}, ":0"}},
        {"-platform wayland", {"quillmoor-app", "-platform", "wayland"}, nullptr, ":0",
         Problem{Problem::Kind::otherPlatform, "wayland"}},
        {"--platform before the variable",
         {"quillmoor-app", "--platform", "nosuch"},
         "xcb",
         ":0",
         Problem{Problem::Kind::otherPlatform, "nosuch"}},
        {"QT_QPA_PLATFORM offscreen", {"quillmoor-app"}, "offscreen", ":0",
         Problem{Problem::Kind::otherPlatform, "offscreen"}},
        {"xcbx is not xcb", {"quillmoor-app", "-platform", "xcbx"}, nullptr, ":0",
         Problem{Problem::Kind::otherPlatform, "xcbx"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The variables are passed in as plain values, so the rows need no changes to the process
        // environment.
        const auto planned = plan(c.arguments, c.platformVariable, c.displayVariable);
        if (const auto* problem = std::get_if<Problem>(&c.expected)) {
            ASSERT_TRUE(std::holds_alternative<Problem>(planned));
            EXPECT_EQ(std::get<Problem>(planned).kind, problem->kind);
            // The name is the platform that was asked for, such as "wayland", and is empty for
            // noDisplay.
            EXPECT_EQ(std::get<Problem>(planned).name, problem->name);
        } else {
            // Must stay an ASSERT: std::get below throws if plan returned a Problem.
            ASSERT_TRUE(std::holds_alternative<Start>(planned));
            EXPECT_EQ(std::get<Start>(planned).qtArguments, std::get<Start>(c.expected).qtArguments);
            EXPECT_EQ(std::get<Start>(planned).display, std::get<Start>(c.expected).display);
        }
    }
}

TEST(X11DisplayRequirement, ADisplayWithNothingBehindItDoesNotAnswer)
{
    // Relies on no X server running as display 4711; the second name gives a socket path that does
    // not exist.
    EXPECT_FALSE(answers(":4711"));
    EXPECT_FALSE(answers("/nonexistent/socket:0"));
}
