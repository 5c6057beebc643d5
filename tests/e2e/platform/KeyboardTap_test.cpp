/*
 * Checks on a live X server that the keyboard tap reports keys, buttons and drag motion without
 * taking them from the focused window, and that the secure input probe tells foreign keyboard
 * grabs from our own. Synthetic input goes in through xdotool, the tap calls the handlers of its
 * subscribers, and a Recorder stores what they receive. Delivery needs the Qt event loop, so
 * results are polled with qWaitFor instead of being read straight after the input is sent. The
 * probe test adds a second X client as the grabbing party and a stub that says which of our
 * windows holds the keyboard.
 */
#include "platform/PanelWindowing.hpp"
#include "platform/x11/X11KeyboardTap.hpp"
#include "platform/x11/X11SecureInputProbe.hpp"

#include <QLineEdit>
#include <QProcess>
#include <gtest/gtest.h>

// Last: Xlib's macros (None, Bool, Status) must not reach the headers above.
#include "e2e/X11TestClient.hpp"

using namespace qm;
using namespace qm::e2e;

namespace {

constexpr int timeoutMs = 5000;

// Stores the events of one subscription. The handlers capture this object by pointer, so it must
// outlive the subscription; the tests declare it first, which makes it the last to be destroyed.
struct Recorder {
    QStringList pressed; // the text of each press, "<name>" for named keys
    QList<TapKeyEvent> presses;
    QList<TapButtonEvent> buttons;
    QList<TapPointerMotion> motions;

    KeyboardTap::Handlers handlers(KeyboardTap::MotionInterest motion = KeyboardTap::MotionInterest::none)
    {
        KeyboardTap::Handlers h;
        h.key = [this](const TapKeyEvent& event) {
            if (!event.pressed) {
                // Releases are dropped, so each entry in the lists stands for one press.
                return;
            }
            presses << event;
            // Named keys are stored by enum number in angle brackets, which keeps them apart from
            // typed text; the tests build the same string to look them up.
            pressed << (event.key == TapKey::other ? event.text().toString()
                                                   : QStringLiteral("<%1>").arg(int(event.key)));
        };
        h.button = [this](const TapButtonEvent& event) { buttons << event; };
        h.motion = [this](const TapPointerMotion& motion) { motions << motion; };
        h.motionInterest = motion;
        return h;
    }

    // Presses typing text, named keys and typed-nothing presses (modifiers) left out.
    QString typedText() const
    {
        QString text;
        for (const TapKeyEvent& e : presses) {
            text += e.text();
        }
        return text;
    }
};

// Types a marker key and waits for it: everything sent before it has been recorded.
bool settle(Recorder& recorder)
{
    const qsizetype before = recorder.presses.size();
    if (!xdotool({"key", "F8"})) {
        return false;
    }
    return QTest::qWaitFor([&] { return recorder.presses.size() > before; }, timeoutMs);
}

class NoPanels final : public PanelWindowing {
public:
    bool isCompositing() const override { return false; }
    bool grabKeyboard(QWidget*) override { return false; }
    void releaseKeyboard(QWidget*) override { }
    QWidget* keyboardGrabWindow() const override { return holder; }
    bool grabPointer(QWidget*) override { return false; }
    void releasePointer(QWidget*) override { }
    void setWatchingPointerPresses(bool) override { }
    void showOnAllDesktops(QWidget*) override { }
    void keepOutOfTaskbar(QWidget*) override { }
    QWidget* holder = nullptr;
};

} // namespace

TEST(X11KeyboardTap, SeesTypedKeysInTheLayoutAndLeavesThemToTheFocusedWindow)
{
    QLineEdit field;
    field.show();
    field.activateWindow();
    // xdotool's keys go to whichever window has the focus, so typing before activation would miss
    // the field.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&field, timeoutMs));

    X11KeyboardTap tap;
    Recorder recorder;
    auto subscription = tap.subscribe(recorder.handlers());
    ASSERT_TRUE(tap.isListening());

    ASSERT_TRUE(xdotool({"type", "--delay", "20", " ;date"}));
    // Traced in the field: BackSpace turns " ;date" into " ;dat", ctrl+a selects it, Left drops
    // the selection, and Return inserts nothing into a single-line edit. Had ctrl+a or Left been
    // swallowed, later keys would act on a different state.
    ASSERT_TRUE(xdotool({"key", "BackSpace", "ctrl+a", "Left", "Return"}));
    ASSERT_TRUE(settle(recorder));
    EXPECT_TRUE(recorder.typedText().startsWith(QStringLiteral(" ;date"))) << recorder.typedText().toStdString();
    // Return yields a carriage return as its text. The F8 marker pressed after it adds none, so
    // the carriage return stays last.
    EXPECT_TRUE(recorder.typedText().endsWith(u'\r'));
    EXPECT_TRUE(recorder.pressed.contains(QStringLiteral("<%1>").arg(int(TapKey::backspace))));
    EXPECT_TRUE(recorder.pressed.contains(QStringLiteral("<%1>").arg(int(TapKey::left))));
    // Found by key position and the Control flag, so the check does not depend on what text a
    // control combination yields.
    const auto ctrlA = std::find_if(recorder.presses.begin(), recorder.presses.end(), [](const TapKeyEvent& e) {
        return e.modifiers.control && e.key == TapKey::other && e.nativeKeyCode == 38;
    });
    EXPECT_NE(ctrlA, recorder.presses.end());
    // Listen-only: the field got every key (BackSpace, select all, Left, Return).
    EXPECT_EQ(field.text(), QStringLiteral(" ;dat"));
}

TEST(X11KeyboardTap, ReadsTheNewLayoutAfterTheUserSwitchesIt)
{
    X11KeyboardTap tap;
    Recorder recorder;
    auto subscription = tap.subscribe(recorder.handlers());
    ASSERT_TRUE(tap.isListening());
    // Read before the switch, since only growth matters and not the value itself.
    const std::uint64_t generation = tap.keymapGeneration();

    // The layout belongs to the server and would leak into later tests. A failed ASSERT returns
    // from the test at once, and the destructor still runs then.
    struct Restore {
        ~Restore() { QProcess::execute(QStringLiteral("setxkbmap"), {QStringLiteral("us")}); }
    } restore;
    ASSERT_EQ(QProcess::execute(QStringLiteral("setxkbmap"), {QStringLiteral("de")}), 0);
    ASSERT_TRUE(settle(recorder));
    EXPECT_GT(tap.keymapGeneration(), generation);

    // Drops what was recorded before and during the switch, so the text below comes from the new
    // layout alone.
    recorder.presses.clear();
    // On a German keyboard y and z trade places and ; is Shift+comma.
    ASSERT_TRUE(xdotool({"type", "--delay", "20", ";yz"}));
    ASSERT_TRUE(settle(recorder));
    EXPECT_EQ(recorder.typedText(), QStringLiteral(";yz"));
    const auto semicolon = std::find_if(recorder.presses.begin(), recorder.presses.end(),
                                        [](const TapKeyEvent& e) { return e.text() == u";"; });
    ASSERT_NE(semicolon, recorder.presses.end());
    EXPECT_EQ(semicolon->nativeKeyCode, 59u); // the comma key, with Shift
    EXPECT_TRUE(semicolon->modifiers.shift);
}

TEST(X11KeyboardTap, ButtonsAlwaysAndMotionOnlyWhileADragIsHeld)
{
    X11KeyboardTap tap;
    Recorder keysAndButtons;
    Recorder drags;
    auto a = tap.subscribe(keysAndButtons.handlers());
    auto b = tap.subscribe(drags.handlers(KeyboardTap::MotionInterest::whileButtonHeld));
    ASSERT_TRUE(tap.isListening());

    ASSERT_TRUE(xdotool({"mousemove", "100", "100", "click", "3"}));
    // One click makes two events, the press and then the release.
    ASSERT_TRUE(QTest::qWaitFor([&] { return keysAndButtons.buttons.size() >= 2; }, timeoutMs));
    EXPECT_EQ(keysAndButtons.buttons.at(0).button, 3);
    EXPECT_TRUE(keysAndButtons.buttons.at(0).pressed);
    EXPECT_FALSE(keysAndButtons.buttons.at(1).pressed);
    ASSERT_TRUE(settle(keysAndButtons));
    // The pointer moved before the click, with no button down, so even the subscriber interested
    // in drags must have heard nothing.
    EXPECT_TRUE(drags.motions.isEmpty());

    ASSERT_TRUE(xdotool({"mousedown", "1"}));
    // Counts run on through the test: two events from the right click, the left press as the
    // third, and its release as the fourth further down.
    ASSERT_TRUE(QTest::qWaitFor([&] { return drags.buttons.size() >= 3; }, timeoutMs));
    // The motion context comes up after the press; move until its first events arrive.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            xdotool({"mousemove_relative", "--", "7", "3"});
            return !drags.motions.isEmpty();
        },
        timeoutMs));
    // Bit 0 of the mask stands for button 1, the one being held.
    EXPECT_EQ(drags.motions.last().buttons & 1u, 1u);
    // Motion interest applies per subscriber: one asking for drags must not bring motion to
    // another that asked for none.
    EXPECT_TRUE(keysAndButtons.motions.isEmpty());

    ASSERT_TRUE(xdotool({"mouseup", "1"}));
    ASSERT_TRUE(QTest::qWaitFor([&] { return drags.buttons.size() >= 4; }, timeoutMs));
    ASSERT_TRUE(settle(drags));
    // Taken once the release has been seen, so that moves belonging to the drag are not mistaken
    // for moves after it.
    const qsizetype afterRelease = drags.motions.size();
    ASSERT_TRUE(xdotool({"mousemove", "300", "300"}));
    ASSERT_TRUE(settle(drags));
    EXPECT_EQ(drags.motions.size(), afterRelease);
}

TEST(X11KeyboardTap, EveryMoveOfADragArrivesBeforeTheReleaseThatEndsIt)
{
    X11KeyboardTap tap;
    Recorder drags;
    // -1 means no release yet. Zero has to stay distinct, as it would mean a release that overtook
    // every move.
    qsizetype movesAtRelease = -1;
    KeyboardTap::Handlers handlers = drags.handlers(KeyboardTap::MotionInterest::whileButtonHeld);
    // Replaces the recorder's own button handler, so drags.buttons stays empty here. The count is
    // taken inside the callback because moves arriving later would hide a wrong order.
    handlers.button = [&](const TapButtonEvent& event) {
        if (!event.pressed && event.button == 1) {
            movesAtRelease = drags.motions.size();
        }
    };
    auto subscription = tap.subscribe(std::move(handlers));
    ASSERT_TRUE(tap.isListening());

    ASSERT_TRUE(xdotool({"mousemove", "100", "100", "mousedown", "1"}));
    // Moves until motion is being delivered; otherwise the start-up delay could swallow the stroke
    // below.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            xdotool({"mousemove_relative", "--", "7", "3"});
            return !drags.motions.isEmpty();
        },
        timeoutMs));
    // A quick stroke with the release straight after its last move.
    QStringList stroke;
    // Eleven positions, 200 to 400 in steps of 20. They share one xdotool call with the release,
    // so no new process has to start between the last move and the button going up.
    for (int x = 200; x <= 400; x += 20) {
        stroke << "mousemove" << QString::number(x) << "300";
    }
    stroke << "mouseup"
           << "1";
    ASSERT_TRUE(xdotool(stroke));
    ASSERT_TRUE(QTest::qWaitFor([&] { return movesAtRelease >= 0; }, timeoutMs));
    // Also guards the index below, which would be -1 for a count of zero.
    ASSERT_GT(movesAtRelease, 0);
    // The last move recorded before the release must be the stroke's end point. If the release
    // overtook only the final move, this would read 380 instead of 400.
    EXPECT_EQ(drags.motions.at(movesAtRelease - 1).position, QPointF(400, 300));
}

TEST(X11SecureInputProbe, AnotherClientsKeyboardGrabIsSecureInputOursIsNot)
{
    QLineEdit field;
    field.show();
    field.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&field, timeoutMs));

    X11KeyboardTap tap;
    Recorder recorder;
    auto subscription = tap.subscribe(recorder.handlers());
    NoPanels panels;
    X11SecureInputProbe probe(tap, &panels);
    EXPECT_FALSE(probe.isSecureInputActive());
    EXPECT_FALSE(probe.isSecureInputLikely());

    OtherClient locker;
    // Grabs the whole keyboard on a separate connection, as a screen locker does, so the server
    // treats it as another client.
    ASSERT_EQ(XGrabKeyboard(locker.display(), locker.root(), False, GrabModeAsync, GrabModeAsync, CurrentTime),
              GrabSuccess);
    XSync(locker.display(), False);
    // Asked without running the event loop, so the answer cannot rest on events. The hint below is
    // driven by events and has to be waited for.
    EXPECT_TRUE(probe.isSecureInputActive());
    // The field's window loses the focus to the grab: the cheap hint sees it too.
    EXPECT_TRUE(QTest::qWaitFor([&] { return tap.sawForeignGrab(); }, timeoutMs));
    EXPECT_TRUE(probe.isSecureInputLikely());

    // A grab of one of our own panels is not someone else's.
    panels.holder = &field;
    EXPECT_FALSE(probe.isSecureInputActive());
    EXPECT_FALSE(probe.isSecureInputLikely());
    panels.holder = nullptr;

    XUngrabKeyboard(locker.display(), CurrentTime);
    // XUngrabKeyboard is only queued by Xlib. The round trip makes sure the server has carried it
    // out before the probe is asked again.
    XSync(locker.display(), False);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !tap.sawForeignGrab(); }, timeoutMs));
    EXPECT_FALSE(probe.isSecureInputActive());
}
