#include "platform/x11/X11HotkeyService.hpp"
#include "platform/x11/X11PermissionProbe.hpp"

#include <gtest/gtest.h>

using namespace qm;

// These run offscreen: there is no X11 display, and everything must say so plainly.
TEST(X11PermissionProbe, WithoutAnX11DisplayNothingIsGrantedAndTheReasonSaysWhy)
{
    X11PermissionProbe probe;
    const PermissionStatus accessibility = probe.accessibility();
    EXPECT_FALSE(accessibility.granted);
    EXPECT_TRUE(accessibility.reason.contains("X11")) << accessibility.reason.toStdString();
    EXPECT_FALSE(probe.screenRecording().granted);

    qputenv("WAYLAND_DISPLAY", "wayland-0");
    EXPECT_TRUE(probe.accessibility().reason.contains("Wayland"));
    EXPECT_TRUE(probe.screenRecording().reason.contains("Wayland"));
    qunsetenv("WAYLAND_DISPLAY");
}

TEST(X11HotkeyService, WithoutAnX11DisplayGrabsAreRefusedNotFaked)
{
    X11HotkeyService service;
    const auto refusal = service.grab(1, 9, 0x300);
    ASSERT_TRUE(refusal);
    EXPECT_EQ(refusal->status, HotkeyGrabRefusal::noDisplay);
    EXPECT_FALSE(refusal->reason.isEmpty());
    service.release(1);
    service.setSuspended(true);
    service.setSuspended(false);
}

TEST(X11HotkeyService, ModifierMasks)
{
    struct Case {
        std::uint32_t carbon;
        std::uint16_t x;
    };
    const Case cases[] = {
        {0x100, 0x40},           // command = Super on Mod4
        {0x200, 0x01},           // shift
        {0x800, 0x08},           // option = Alt on Mod1
        {0x1000, 0x04},          // control
        {0x300, 0x41},           // shift + command
        {0x1800, 0x0C},          // control + option
        {0x1B00, 0x4D},          // all four
        {0x10000 | 0x100, 0x40}, // caps lock and other bits are dropped
        {0, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(X11HotkeyService::xModifierMask(c.carbon), c.x) << std::hex << c.carbon;
    }
}
