/*
 * Exercises the X11 hotkey service and permission probe against a live X server, with synthetic
 * key presses and a second client connection as the counterpart. A hotkey test grabs a shortcut
 * under an id, then checks it from outside: either a key press must come back through the
 * activated signal, or the other client's own grab must succeed or fail with BadAccess. The
 * permission tests change window manager properties on the root window and wait for the manager's
 * answer to change. Keyboard layout, lock keys and root properties belong to the whole server, so
 * tests that alter them put them back at the end.
 */
#include "app/App/PermissionManager.hpp"
#include "platform/x11/X11HotkeyService.hpp"
#include "platform/x11/X11PermissionProbe.hpp"
#include "support/Patience.hpp"

#include <QSignalSpy>
#include <gtest/gtest.h>

// Last: Xlib's macros (None, Bool, Status) must not reach the headers above.
#include "e2e/X11TestClient.hpp"

using namespace qm;
using namespace qm::e2e;

namespace {

// Key codes in the service's own numbering, not X keycodes: it translates the X keycode of the V
// key to 9.
constexpr std::uint32_t keyV = 9;
constexpr std::uint32_t keyZ = 6;
constexpr std::uint32_t keyK = 40;
// Modifier masks in the service's numbering. They pair with super+shift (ShiftMask | Mod4Mask) and
// ctrl+alt (ControlMask | Mod1Mask) on the X side.
constexpr std::uint32_t shiftCommand = 0x300;
constexpr std::uint32_t controlOption = 0x1800;

// Waits until the service reports `id`, letting the event loop read the X connection.
bool activatedWithin(QSignalSpy& spy, std::uint32_t id, int timeoutMs = 3000)
{
    return QTest::qWaitFor(
        [&] {
            // Searches everything recorded so far, so an older activation with the same id also
            // counts. Clear the spy first when a fresh one is meant.
            for (const auto& args : spy) {
                if (args.at(0).value<std::uint32_t>() == id) {
                    return true;
                }
            }
            return false;
        },
        timeoutMs);
}

} // namespace

TEST(X11Hotkeys, APressedShortcutReachesItsIdOnly)
{
    X11HotkeyService service;
    QSignalSpy spy(&service, &HotkeyService::activated);
    // grab() returns something that tests true only on refusal, so a false result is success.
    ASSERT_FALSE(service.grab(7, keyV, shiftCommand));
    ASSERT_FALSE(service.grab(8, keyK, controlOption));

    ASSERT_TRUE(xdotool({"key", "super+shift+v"}));
    EXPECT_TRUE(activatedWithin(spy, 7));
    ASSERT_TRUE(xdotool({"key", "ctrl+alt+k"}));
    EXPECT_TRUE(activatedWithin(spy, 8));
    // The exact count also rules out a second activation for one press.
    EXPECT_EQ(spy.count(), 2);

    // Other modifiers on the same key are not the shortcut.
    spy.clear();
    ASSERT_TRUE(xdotool({"key", "super+v"}));
    ASSERT_TRUE(xdotool({"key", "super+shift+k"}));
    // Absence cannot be waited for, so the event loop runs for a fixed time in which a stray
    // activation could arrive.
    QTest::qWait(200);
    EXPECT_EQ(spy.count(), 0);
}

TEST(X11Hotkeys, LockKeysDoNotHideTheShortcut)
{
    X11HotkeyService service;
    QSignalSpy spy(&service, &HotkeyService::activated);
    ASSERT_FALSE(service.grab(1, keyV, shiftCommand));
    for (const char* lock : {"Num_Lock", "Caps_Lock"}) {
        // Without this the activation from the Num_Lock round would satisfy the Caps_Lock round.
        spy.clear();
        ASSERT_TRUE(xdotool({"key", lock}));
        ASSERT_TRUE(xdotool({"key", "super+shift+v"}));
        EXPECT_TRUE(activatedWithin(spy, 1)) << lock << " on";
        // A second tap switches the lock off again, so each lock is tried by itself and later
        // tests start with both off.
        ASSERT_TRUE(xdotool({"key", lock}));
    }
}

TEST(X11Hotkeys, ReleasingGivesTheKeyBackToOtherClients)
{
    OtherClient other;
    ASSERT_TRUE(other.display());
    X11HotkeyService service;
    ASSERT_FALSE(service.grab(3, keyZ, controlOption));
    // X refuses a passive grab with BadAccess when another client holds the same key with the same
    // modifiers. Lock modifiers count in that match, so the NumLock combination is a grab of its
    // own and is checked separately.
    EXPECT_EQ(other.grabKey(XK_z, ControlMask | Mod1Mask), BadAccess) << "held by us";
    EXPECT_EQ(other.grabKey(XK_z, ControlMask | Mod1Mask | Mod2Mask), BadAccess) << "NumLock variant held too";

    service.release(3);
    // Checked with no wait in between: the release must have reached the server by the time
    // release() returns.
    EXPECT_EQ(other.grabKey(XK_z, ControlMask | Mod1Mask), 0);
    other.ungrabKey(XK_z, ControlMask | Mod1Mask);
}

TEST(X11Hotkeys, AShortcutHeldByAnotherClientIsRefusedAndNothingIsLeftHeld)
{
    OtherClient other;
    // The other client holds only the NumLock variant: the whole shortcut is refused.
    ASSERT_EQ(other.grabKey(XK_k, ControlMask | Mod1Mask | Mod2Mask), 0);
    X11HotkeyService service;
    const auto refusal = service.grab(4, keyK, controlOption);
    ASSERT_TRUE(refusal);
    EXPECT_EQ(refusal->status, BadAccess);
    EXPECT_TRUE(refusal->reason.contains("another application"));

    // Our variants that did succeed were given back.
    OtherClient third;
    // The first client still holds the NumLock variant, but the plain one must be free. A leftover
    // partial grab would block the key for everybody while the service reports it as refused.
    EXPECT_EQ(third.grabKey(XK_k, ControlMask | Mod1Mask), 0);
    third.ungrabKey(XK_k, ControlMask | Mod1Mask);

    other.ungrabKey(XK_k, ControlMask | Mod1Mask | Mod2Mask);
    EXPECT_FALSE(service.grab(4, keyK, controlOption)) << "free again";
}

TEST(X11Hotkeys, SuspensionLetsKeysThroughAndResumptionTakesThemBack)
{
    OtherClient other;
    X11HotkeyService service;
    QSignalSpy spy(&service, &HotkeyService::activated);
    QSignalSpy lost(&service, &HotkeyService::grabLost);
    ASSERT_FALSE(service.grab(5, keyV, shiftCommand));
    ASSERT_FALSE(service.grab(6, keyK, controlOption));

    service.setSuspended(true);
    EXPECT_EQ(other.grabKey(XK_v, ShiftMask | Mod4Mask), 0) << "given back while suspended";
    other.ungrabKey(XK_v, ShiftMask | Mod4Mask);
    // Someone else takes ⌃⌥K meanwhile: it cannot be taken back.
    ASSERT_EQ(other.grabKey(XK_k, ControlMask | Mod1Mask), 0);

    service.setSuspended(false);
    // No event loop runs between resuming and this check, so grabLost has to be emitted during
    // setSuspended(false) itself.
    ASSERT_EQ(lost.count(), 1);
    EXPECT_EQ(lost.first().at(0).value<std::uint32_t>(), 6u);
    // Losing id 6 must not cost id 5 its grab: each shortcut is taken back independently.
    EXPECT_EQ(other.grabKey(XK_v, ShiftMask | Mod4Mask), BadAccess);
    ASSERT_TRUE(xdotool({"key", "super+shift+v"}));
    EXPECT_TRUE(activatedWithin(spy, 5));
    other.ungrabKey(XK_k, ControlMask | Mod1Mask);
}

TEST(X11Hotkeys, AGrabWhileSuspendedIsCheckedNow)
{
    OtherClient other;
    X11HotkeyService service;
    service.setSuspended(true);
    ASSERT_EQ(other.grabKey(XK_k, ShiftMask | Mod4Mask), 0);
    // Even while suspended, the service has to try the grab on the server to learn of the
    // conflict. The next two checks show that a successful try is accepted but not kept.
    EXPECT_TRUE(service.grab(1, keyK, shiftCommand)) << "refused at once, not on resumption";
    EXPECT_FALSE(service.grab(2, keyV, shiftCommand));
    EXPECT_EQ(other.grabKey(XK_v, ShiftMask | Mod4Mask), 0) << "not held while suspended";
    other.ungrabKey(XK_v, ShiftMask | Mod4Mask);
    other.ungrabKey(XK_k, ShiftMask | Mod4Mask);
    service.setSuspended(false);
    // The shortcut accepted during suspension is first really held from here on.
    EXPECT_EQ(other.grabKey(XK_v, ShiftMask | Mod4Mask), BadAccess);
}

TEST(X11Hotkeys, NativeScanCodesReadAsDocumentKeyCodes)
{
    OtherClient other;
    X11HotkeyService service;
    EXPECT_EQ(service.keyCodeForNativeScanCode(other.keycode(XK_v)), keyV);
    EXPECT_EQ(service.keyCodeForNativeScanCode(other.keycode(XK_1)), 18u);
    EXPECT_EQ(service.keyCodeForNativeScanCode(other.keycode(XK_space)), 49u);
    EXPECT_EQ(service.keyCodeForNativeScanCode(other.keycode(XK_F1)), 122u);
    // A modifier key alone has no code to offer, so the result tests false.
    EXPECT_FALSE(service.keyCodeForNativeScanCode(other.keycode(XK_Shift_L)));
}

TEST(X11Hotkeys, ALayoutChangeMovesTheGrabToTheKeyNowCarryingTheSymbol)
{
    X11HotkeyService service;
    QSignalSpy spy(&service, &HotkeyService::activated);
    ASSERT_FALSE(service.grab(9, keyZ, controlOption));
    ASSERT_EQ(QProcess::execute("setxkbmap", {"de"}), 0);
    // On a German layout Z sits where Y is on a US keyboard.
    OtherClient other;
    // The service learns of the new layout from the X connection, so the grab moves only once the
    // event loop has run. Hence the polling instead of a single check.
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return other.isHeldElsewhere(XK_z, ControlMask | Mod1Mask); }, qm::test::patienceMs));
    ASSERT_TRUE(xdotool({"key", "ctrl+alt+z"}));
    EXPECT_TRUE(activatedWithin(spy, 9));
    ASSERT_EQ(QProcess::execute("setxkbmap", {"us"}), 0);
}

TEST(X11Permissions, TheTestDesktopGrantsBoth)
{
    X11PermissionProbe probe;
    // Equality covers the reason as well: a granted status must carry an empty one.
    EXPECT_EQ(probe.accessibility(), (PermissionStatus{true, {}})) << probe.accessibility().reason.toStdString();
    EXPECT_EQ(probe.screenRecording(), (PermissionStatus{true, {}}));
}

namespace {

// Points the root window's check property at `check`, as a window manager does.
void setSupportingCheck(OtherClient& x, Window on, Window check)
{
    // Xlib takes format 32 property data as an array of long, even where long is 64 bits wide, so
    // a 32-bit integer would be read past its end.
    const auto value = static_cast<unsigned long>(check);
    XChangeProperty(x.display(), on, x.atom("_NET_SUPPORTING_WM_CHECK"), XA_WINDOW, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&value), 1);
    XFlush(x.display());
}

} // namespace

TEST(X11Permissions, AWindowManagerComingAndGoingIsHeardWhileAPageShowsIt)
{
    X11PermissionProbe probe;
    PermissionManager manager(probe);
    QObject page;
    manager.startPolling(3600, &page); // a poll this slow could not explain what follows
    ASSERT_TRUE(manager.isAccessibilityGranted());

    OtherClient x;
    // Remembered so that the real window manager's entry can be restored at the end.
    const std::vector<Window> openbox = x.windowList(x.root(), "_NET_SUPPORTING_WM_CHECK");
    ASSERT_EQ(openbox.size(), 1u);
    const Window stranger = XCreateSimpleWindow(x.display(), x.root(), 0, 0, 1, 1, 0, 0, 0);
    // By the EWMH convention the root names a check window, and that window must carry the same
    // property naming itself. A root entry alone is therefore no proof of a running manager.
    setSupportingCheck(x, x.root(), stranger); // names a window that does not name itself
    EXPECT_TRUE(QTest::qWaitFor([&] { return !manager.isAccessibilityGranted(); }, qm::test::patienceMs));

    setSupportingCheck(x, stranger, stranger); // now a manager's check window
    // The root already holds this value, but replacing a property raises PropertyNotify even when
    // nothing differs. The window is made valid first, so whoever reacts to that event finds both
    // halves in place.
    setSupportingCheck(x, x.root(), stranger);
    EXPECT_TRUE(QTest::qWaitFor([&] { return manager.isAccessibilityGranted(); }, qm::test::patienceMs));

    // The root property stays as it is and now names a dead window, so the loss has to be noticed
    // from the window's destruction.
    XDestroyWindow(x.display(), stranger); // that manager went without tidying up
    XFlush(x.display());
    EXPECT_TRUE(QTest::qWaitFor([&] { return !manager.isAccessibilityGranted(); }, qm::test::patienceMs));

    setSupportingCheck(x, x.root(), openbox.front());
    EXPECT_TRUE(QTest::qWaitFor([&] { return manager.isAccessibilityGranted(); }, qm::test::patienceMs));
}
