/*
 * Drives the window switcher's runtime from hot key to raised window against fakes for the
 * windows, the keyboard grab, the thumbnails and the stored settings. Most tests take the same
 * path: add windows to the desk, open with the hot key, send keys or release Alt, then compare the
 * window titles, the selected index, the active window and the log of requests the fake windows
 * received. Others go in through the command palette or the coordinator, which owns the shortcuts,
 * the settings and the toasts. Windows are added before the opening whose list is checked, and
 * thumbnail answers come when a test gives them, so the order of the steps is part of each case.
 */
#include "AltTabDesk.hpp"

#include "app/App/PermissionManager.hpp"
#include "app/Modules/AltTab/AltTabWindowCard.hpp"
#include "app/Modules/AltTab/AltTabThumbnailCapture.hpp"
#include "core/Storage/AppSettings.hpp"

#include <QDir>
#include <QFile>
#include <QScrollArea>
#include <QScrollBar>
#include <gtest/gtest.h>

namespace qm::test {
namespace {

using Request = FakeWindowServer::Request;

// gtest builds this fixture anew for every test, so each starts with an empty desk and request
// logs counted from zero; that is why a test can speak of content request 0 or of exactly one
// activate request.
class AltTabRuntime : public ::testing::Test {
protected:
    // Windows 1..n, the last one added frontmost; titles "W1".."Wn".
    void addWindows(int n)
    {
        for (int i = 1; i <= n; ++i) {
            desk.addWindow(static_cast<WindowID>(i), QStringLiteral("W%1").arg(i));
        }
    }
    // An ASSERT leaves only the function it stands in, so a failed opening ends this helper and
    // the calling test runs on. It also forces the return type to be void.
    void openWithHotkey()
    {
        ASSERT_TRUE(desk.pressHotkey());
        ASSERT_TRUE(desk.panel().isVisible());
    }
    // No toast and an empty toast both read as an empty string here.
    QString toast() const { return desk.h.coordinator->toastManager().currentMessage().value_or(QString()); }

    AltTabDesk desk;
};

TEST_F(AltTabRuntime, TheHotkeyOpensTheWindowsFrontToBackWithTheOneBehindSelected)
{
    addWindows(4);
    openWithHotkey();
    EXPECT_EQ(desk.windowTitles(),
              (QStringList{QStringLiteral("W4"), QStringLiteral("W3"), QStringLiteral("W2"), QStringLiteral("W1")}));
    // Index 0 is the frontmost window, so a quick press and release goes to the one behind it
    // instead of the window already in use.
    EXPECT_EQ(desk.runtime().selectedIndex(), 1);
    EXPECT_EQ(desk.panel().frame().size(), QSizeF(892, 268));
    ASSERT_NE(desk.view(), nullptr);
    EXPECT_EQ(desk.view()->cards().size(), 4);
    EXPECT_TRUE(desk.runtime().controlCenterState()->isActive);
    // The panel holds the keyboard; the user's window stays active.
    EXPECT_EQ(desk.h.panelWindowing->keyboardGrabWindow(), desk.panel().panel());
}

// What the first opening would do while the user waits is done once on the first idle turn
// after the start, out of sight: the hidden panel, its window and a switcher drawn off screen.
TEST_F(AltTabRuntime, TheFirstIdleTurnAfterTheStartReadiesTheSwitcherOutOfSight)
{
    addWindows(2);
    // Counts the published window lists; it has to stay at 0 until the hot key is pressed, or the
    // preparation would be visible to whoever listens.
    int listings = 0;
    QObject::connect(&desk.runtime(), &AltTabModuleRuntime::windowsChanged, [&] { ++listings; });
    EXPECT_EQ(desk.panel().panel(), nullptr);
    // One pass of the event loop is the idle turn. Before it there is no panel widget at all;
    // after it the widget exists but is hidden.
    QCoreApplication::processEvents();
    ASSERT_NE(desk.panel().panel(), nullptr);
    EXPECT_FALSE(desk.panel().panel()->isVisible());
    // Two windows are open, yet the preparation may leave no listing, no request to a window and
    // no toast behind.
    EXPECT_TRUE(desk.runtime().windows().isEmpty());
    EXPECT_EQ(listings, 0);
    EXPECT_TRUE(desk.h.windows->requests().empty());
    EXPECT_EQ(toast(), QString());

    // The real opening must show the two real windows and nothing left over from the drawing done
    // in advance.
    openWithHotkey();
    EXPECT_EQ(desk.windowTitles(), (QStringList{QStringLiteral("W2"), QStringLiteral("W1")}));
    EXPECT_EQ(desk.view()->cards().size(), 2);
}

// A click raises the window it lands on, which is then the one used last, also when the
// focus stays where it was; a click just before the hot key counts though not read yet.
TEST_F(AltTabRuntime, AClickOnAWindowCountsAsItsUse)
{
    // The windows stand side by side with gaps: x runs from 0, 400 and 800, each 300 wide and
    // high. So (150, 150) lies in W1 alone, and (1300, 600) lies past the right edge of W3 at 1100
    // and below them all.
    for (int i = 1; i <= 3; ++i)
        desk.addWindow(static_cast<WindowID>(i), QStringLiteral("W%1").arg(i), QRect(400 * (i - 1), 0, 300, 300));
    desk.h.windows->setActiveWindow(WindowID(3));
    desk.h.windows->setPointerPosition(QPoint(1300, 600)); // over no window
    // A click on no window must leave the order as the active window gives it, with W3 first.
    desk.h.panelWindowing->pressPointer();
    openWithHotkey();
    EXPECT_EQ(desk.windowTitles(), (QStringList{QStringLiteral("W3"), QStringLiteral("W2"), QStringLiteral("W1")}));
    desk.press(Qt::Key_Escape);
    ASSERT_TRUE(desk.panelGone());

    desk.h.windows->setPointerPosition(QPoint(150, 150));
    // The test sets no new active window after W3, so W1 can come first only if the opening takes
    // in the waiting click before it sorts. W3 and W2 keep their order behind it.
    desk.h.panelWindowing->pressPointerUnread();
    openWithHotkey();
    EXPECT_EQ(desk.windowTitles(), (QStringList{QStringLiteral("W1"), QStringLiteral("W3"), QStringLiteral("W2")}));
}

TEST_F(AltTabRuntime, PanelSizeFollowsTheWindowCount)
{
    // The widths follow 44 + 212 per card with a floor of 440: two cards give 468, three 680 and
    // four 892, while one would give 256 and is raised to 440. The fifth card starts a second row,
    // 268 + 178 = 446 high. Twelve get the same size as five, so the panel stops growing there.
    const std::pair<int, QSizeF> cases[] = {{0, {440, 268}}, {1, {440, 268}}, {2, {468, 268}}, {3, {680, 268}},
                                            {4, {892, 268}}, {5, {892, 446}}, {12, {892, 446}}};
    for (const auto& [n, size] : cases) {
        EXPECT_EQ(AltTabModuleRuntime::panelSize(n), size) << n;
    }
}

TEST_F(AltTabRuntime, ASingleWindowIsSelectedAndReleasingAltRaisesIt)
{
    addWindows(1);
    // With no window active at the start, window 1 can become active only through the release of
    // Alt.
    desk.h.windows->setActiveWindow(std::nullopt);
    openWithHotkey();
    // The usual start at index 1 would lie outside a list of one, so the selection falls back to
    // 0.
    EXPECT_EQ(desk.runtime().selectedIndex(), 0);
    EXPECT_EQ(desk.panel().frame().size(), QSizeF(440, 268));
    desk.releaseAlt();
    EXPECT_TRUE(desk.panelGone());
    EXPECT_EQ(desk.h.windows->activeWindow(), WindowID(1));
}

TEST_F(AltTabRuntime, KeysMoveCommitCloseMinimiseAndCancel)
{
    addWindows(4);
    openWithHotkey();
    desk.press(Qt::Key_Tab);   // 2
    desk.press(Qt::Key_Right); // 3
    desk.press(Qt::Key_Down);  // wraps to 0
    EXPECT_EQ(desk.runtime().selectedIndex(), 0);
    // Shift+Tab wraps the other way, from 0 to 3. Left and Up then give 2 and 1: with four cards
    // in one row the vertical arrows step by one card like the horizontal ones.
    desk.press(Qt::Key_Tab, Qt::ShiftModifier); // 3
    desk.press(Qt::Key_Left);
    desk.press(Qt::Key_Up);
    EXPECT_EQ(desk.runtime().selectedIndex(), 1);
    // Keys act whatever the modifiers: Alt is held throughout.
    desk.press(Qt::Key_M, Qt::AltModifier);
    // The order is W4, W3, W2, W1, so index 1 is W3. A minimised window keeps its entry and its
    // place, and the selection stays on it.
    EXPECT_TRUE(desk.runtime().windows()[1]->isMinimized());
    EXPECT_EQ(desk.runtime().windows().size(), 4);
    EXPECT_EQ(desk.runtime().selectedIndex(), 1);
    // Closing W3 takes its entry out while the index stays 1, which now names W2. The panel stays
    // open, and Return therefore raises window 2.
    desk.press(Qt::Key_Q, Qt::AltModifier);
    EXPECT_EQ(desk.windowTitles(), (QStringList{QStringLiteral("W4"), QStringLiteral("W2"), QStringLiteral("W1")}));
    EXPECT_EQ(desk.h.windows->window(3), nullptr);
    EXPECT_TRUE(desk.panel().isVisible());
    desk.press(Qt::Key_Return);
    EXPECT_TRUE(desk.panelGone());
    EXPECT_EQ(desk.h.windows->activeWindow(), WindowID(2));
    EXPECT_FALSE(desk.runtime().isSessionOpen());

    // Escape drops the selection: index 1 is another window than the active one, yet window 2
    // stays active.
    openWithHotkey();
    desk.press(Qt::Key_Escape);
    EXPECT_TRUE(desk.panelGone());
    EXPECT_EQ(desk.h.windows->activeWindow(), WindowID(2));
}

// → picks the card on the right of the selected one, ← the one on its left, in Arabic too
// where the cards run from the right.
TEST(AltTabArrows, TheArrowsMoveTheWayTheyPointOnScreen)
{
    for (const AppLanguage language : {AppLanguage::en, AppLanguage::ar}) {
        SCOPED_TRACE(rawValue(language).toStdString());
        AltTabDesk desk;
        // The language is set before the panel opens, so that the cards are laid out in its
        // direction from the start.
        desk.h.coordinator->localization().setLanguage(language, false);
        for (int i = 1; i <= 4; ++i)
            desk.addWindow(static_cast<WindowID>(i), QStringLiteral("W%1").arg(i));
        ASSERT_TRUE(desk.pressHotkey());
        ASSERT_NE(desk.view(), nullptr);
        // Looks the selected card up again at each call, since every key changes which card it is.
        // The opening selects index 1 of four, so there is a neighbour on both sides and no step
        // wraps. In Arabic Right has to lead to index 0 and Left to index 2, the reverse of
        // English.
        const auto selectedX = [&] { return desk.view()->cards().at(desk.runtime().selectedIndex())->x(); };
        const int start = selectedX();
        desk.press(Qt::Key_Right);
        EXPECT_GT(selectedX(), start);
        desk.press(Qt::Key_Left);
        EXPECT_EQ(selectedX(), start);
        desk.press(Qt::Key_Left);
        EXPECT_LT(selectedX(), start);
        desk.press(Qt::Key_Escape);
        EXPECT_TRUE(desk.panelGone());
    }
}

TEST_F(AltTabRuntime, OtherKeysPassAndQOrMWithTheSelectionOutOfRangeAreStillTaken)
{
    addWindows(2);
    openWithHotkey();
    // The setter takes an index that names no entry: the list has two windows. Whatever acts on
    // the selection has to check the range itself.
    desk.runtime().setSelectedIndex(5);
    QKeyEvent q(QEvent::KeyPress, Qt::Key_Q, Qt::NoModifier, QStringLiteral("q"));
    QKeyEvent m(QEvent::KeyPress, Qt::Key_M, Qt::NoModifier, QStringLiteral("m"));
    QKeyEvent x(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
    QWidget* panel = desk.panel().panel();
    // The events go straight to the filter so that its result can be read: true means the key is
    // consumed, false lets it travel on to the widget. Q and M are consumed even with nothing to
    // act on, and the empty request log shows that they did nothing.
    EXPECT_TRUE(desk.runtime().eventFilter(panel, &q));
    EXPECT_TRUE(desk.runtime().eventFilter(panel, &m));
    EXPECT_FALSE(desk.runtime().eventFilter(panel, &x));
    EXPECT_EQ(desk.runtime().windows().size(), 2);
    EXPECT_TRUE(desk.h.windows->requests().empty());
    // Return with nothing to raise just closes.
    desk.press(Qt::Key_Return);
    EXPECT_TRUE(desk.panelGone());
    EXPECT_TRUE(desk.h.windows->requests().empty());
}

TEST_F(AltTabRuntime, ClosingTheLastEntryClampsTheSelectionAndClosingAllDismisses)
{
    addWindows(3);
    openWithHotkey();
    // From the last of three, closing leaves two entries and index 2 is pulled back to 1; closing
    // again leaves one and index 0. The third close empties the list, and the panel goes with it.
    desk.runtime().setSelectedIndex(2);
    desk.press(Qt::Key_Q);
    EXPECT_EQ(desk.runtime().selectedIndex(), 1);
    desk.press(Qt::Key_Q);
    EXPECT_EQ(desk.runtime().selectedIndex(), 0);
    EXPECT_EQ(desk.view()->cards().size(), 1);
    desk.press(Qt::Key_Q);
    EXPECT_TRUE(desk.panelGone());
    EXPECT_TRUE(desk.h.windows->clientWindows().isEmpty());
}

TEST_F(AltTabRuntime, CloseActsOnTheExactWindowOfEqualMaximisedFrames)
{
    // Both windows share title, frame and the 1500, so the window id alone tells them apart.
    // Window 2 was added last and sits at index 0; the selected index 1 is window 1, and the close
    // must reach that one.
    desk.addWindow(1, QStringLiteral("Untitled"), QRect(0, 0, 1440, 870), 1500);
    desk.addWindow(2, QStringLiteral("Untitled"), QRect(0, 0, 1440, 870), 1500);
    openWithHotkey();
    ASSERT_EQ(desk.runtime().selectedIndex(), 1);
    desk.press(Qt::Key_Q);
    EXPECT_EQ(desk.requestKinds(1), std::vector<Request>{Request::close});
    EXPECT_TRUE(desk.requestKinds(2).empty());
    EXPECT_NE(desk.h.windows->window(2), nullptr);
}

TEST_F(AltTabRuntime, ReleasingAltCommitsOnceAndOnlyForAnArmedHotkeySession)
{
    addWindows(3);
    openWithHotkey();
    EXPECT_TRUE(desk.runtime().isCommitOnReleaseArmed());
    // The opening selects index 1 and Tab moves to 2, which is W1 in the order W3, W2, W1;
    // releasing Alt then raises window 1.
    desk.press(Qt::Key_Tab);
    desk.releaseAlt();
    EXPECT_TRUE(desk.panelGone());
    EXPECT_EQ(desk.h.windows->activeWindow(), WindowID(1));
    // A single activate in the log proves that the release and the closing of the panel do not
    // each raise the window.
    EXPECT_EQ(desk.requestKinds(1), std::vector<Request>{Request::activate});

    // From the palette, Alt held or not, nothing commits on its release.
    desk.h.panelWindowing->setHeldModifiers(Qt::AltModifier);
    desk.runtime().openSwitcher(true);
    // Arming depends on how the session was opened and not on the keys: Alt is down here, but a
    // session from the palette is left open when it goes up.
    EXPECT_FALSE(desk.runtime().isCommitOnReleaseArmed());
    desk.releaseAlt();
    EXPECT_TRUE(desk.panel().isVisible());
    desk.runtime().dismissSwitcher();
    EXPECT_TRUE(desk.panelGone());

    // With the preference off the panel stays until Return.
    desk.runtime().setReleaseOptionToSwitch(false);
    openWithHotkey();
    desk.releaseAlt();
    EXPECT_TRUE(desk.panel().isVisible());
    desk.press(Qt::Key_Return);
    EXPECT_TRUE(desk.panelGone());
}

TEST_F(AltTabRuntime, AnAltReleasedBeforeTheGrabCommitsOnceTheGrabHolds)
{
    addWindows(2);
    // The key went up before the panel could take the keyboard.
    desk.h.panelWindowing->setRefuseGrab(true);
    // The hot key still shows the panel while the keyboard is refused, so a release of Alt in this
    // time does not reach it as a key event.
    ASSERT_TRUE(desk.pressHotkey());
    desk.h.panelWindowing->setHeldModifiers(Qt::NoModifier);
    EXPECT_TRUE(desk.panel().isVisible());
    // No release is sent at this point. Once the grab succeeds, the commit has to come from seeing
    // that Alt is no longer held; otherwise the panel would stay open with no release left to wait
    // for. Index 1 of W2, W1 is window 1.
    desk.h.panelWindowing->setRefuseGrab(false);
    EXPECT_TRUE(desk.panelGone());
    EXPECT_EQ(desk.h.windows->activeWindow(), WindowID(1));
}

TEST_F(AltTabRuntime, TheHotkeyWhileShownMovesForwardAndWithShiftBackward)
{
    addWindows(4);
    openWithHotkey();
    ASSERT_TRUE(desk.pressHotkey());
    EXPECT_EQ(desk.runtime().selectedIndex(), 2);
    // The primary action takes its direction from the modifiers held at that moment. With Shift
    // down the three calls go from 2 to 1, to 0 and round to 3.
    desk.h.panelWindowing->setHeldModifiers(Qt::AltModifier | Qt::ShiftModifier);
    desk.runtime().triggerPrimaryAction();
    desk.runtime().triggerPrimaryAction();
    desk.runtime().triggerPrimaryAction();
    EXPECT_EQ(desk.runtime().selectedIndex(), 3); // wrapped from 0
    ASSERT_TRUE(desk.pressHotkey(true));          // the backward hot key
    EXPECT_EQ(desk.runtime().selectedIndex(), 2);
}

TEST_F(AltTabRuntime, TheHotkeyHeldDownStepsAtEachRepeatButNeverOpens)
{
    addWindows(4);
    // A repeat with the panel closed leaves it closed, so a key still held down after a switch
    // does not bring the panel back.
    ASSERT_TRUE(desk.repeatHotkey());
    EXPECT_FALSE(desk.panel().isVisible());
    openWithHotkey();
    // The opening gives index 1, two repeats go on to 3, and the repeat with Shift steps back to
    // 2.
    ASSERT_TRUE(desk.repeatHotkey());
    ASSERT_TRUE(desk.repeatHotkey());
    EXPECT_EQ(desk.runtime().selectedIndex(), 3);
    ASSERT_TRUE(desk.repeatHotkey(true)); // Shift joined in
    EXPECT_EQ(desk.runtime().selectedIndex(), 2);
}

TEST_F(AltTabRuntime, TheBackwardHotkeyOpensOnTheLastWindowAndFollowsTheShortcut)
{
    addWindows(3);
    EXPECT_EQ(desk.h.registered(AltTabModuleRuntime::backwardHotkeyID)->displayString, QStringLiteral("⌥⇧Tab"));
    ASSERT_TRUE(desk.pressHotkey(true));
    // Going backward from the frontmost window wraps at once to the end, index 2 of three.
    EXPECT_EQ(desk.runtime().selectedIndex(), 2);
    desk.runtime().dismissSwitcher();

    // The backward shortcut is derived from the module's own by adding Shift, so a change of one
    // has to register the other anew: ⌃Tab brings ⌃⇧Tab. Disabling the module gives up both.
    desk.h.coordinator->updateModuleHotkey(ModuleID::alttab, HotkeyDescriptor::parse(QStringLiteral("⌃Tab")));
    EXPECT_EQ(desk.h.registered(AltTabModuleRuntime::backwardHotkeyID)->displayString, QStringLiteral("⌃⇧Tab"));
    desk.h.coordinator->setModuleEnabled(false, ModuleID::alttab);
    EXPECT_FALSE(desk.h.registered(AltTabModuleRuntime::backwardHotkeyID));
    EXPECT_FALSE(desk.h.registered(QStringLiteral("module.alttab")));
}

TEST_F(AltTabRuntime, NoWindowsShowsAToastInsteadOfThePanel)
{
    desk.runtime().openSwitcher(true);
    EXPECT_FALSE(desk.panel().isVisible());
    EXPECT_EQ(toast(), QStringLiteral("No open windows available to switch"));
    // Having nothing to switch to is plain information, so the toast is not marked as a warning.
    EXPECT_FALSE(desk.h.coordinator->toastManager().isWarning());
}

TEST_F(AltTabRuntime, WithoutWindowControlCloseAndMinimiseOnlyWarn)
{
    addWindows(2);
    // The list still fills and the panel still opens without this permission. Q and M check it
    // before they send anything: the request log stays empty, both entries remain, and the user is
    // told by a warning.
    desk.h.probe->setAccessibility(PermissionStatus{false, QStringLiteral("no")});
    openWithHotkey();
    desk.press(Qt::Key_Q);
    desk.press(Qt::Key_M);
    EXPECT_TRUE(desk.h.windows->requests().empty());
    EXPECT_EQ(desk.runtime().windows().size(), 2);
    EXPECT_TRUE(desk.panel().isVisible());
    EXPECT_TRUE(toast().startsWith(QStringLiteral("Required for")));
    EXPECT_TRUE(desk.h.coordinator->toastManager().isWarning());
}

TEST_F(AltTabRuntime, ACloseTheApplicationDoesNotCarryOutStillRemovesTheEntryButARefusedOneDoesNot)
{
    addWindows(2);
    openWithHotkey();
    // A refused request tells the switcher that the window will stay, so its entry stays too.
    desk.h.windows->refuse(Request::close);
    desk.press(Qt::Key_Q);
    EXPECT_EQ(desk.runtime().windows().size(), 2);
    // Now the request is accepted but the window does not go. The entry is removed on the strength
    // of the accepted request, without waiting for the window to disappear, so one entry is left
    // while both windows still exist.
    desk.h.windows->refuse(Request::close, false);
    desk.h.windows->setClosesOnRequest(false); // asks to save first: taken, window stays
    desk.press(Qt::Key_Q);
    EXPECT_EQ(desk.runtime().windows().size(), 1);
}

TEST_F(AltTabRuntime, ThumbnailsAreReadOnlyWhenWantedAndReadableAndANewOpeningCancelsTheOld)
{
    addWindows(2);
    // With the preference on, the contents are kept ready before the first opening.
    EXPECT_TRUE(desk.thumbnails->isRetainingContents());
    openWithHotkey();
    AltTabThumbnailCapture* first = desk.runtime().thumbnailCapture();
    ASSERT_NE(first, nullptr);
    ASSERT_EQ(desk.thumbnails->contentRequests().size(), 1u);
    desk.runtime().openSwitcher(true); // again while open: listed again, capture restarted
    EXPECT_EQ(desk.thumbnails->contentRequests().size(), 2u);
    // Request 0 belongs to the capture that the second opening replaced, so its answer may start
    // no reading. The same answer to request 1 does.
    desk.thumbnails->answerContent(0, {{1, QSize(800, 600)}, {2, QSize(800, 600)}});
    EXPECT_TRUE(desk.thumbnails->captureRequests().empty());
    desk.thumbnails->answerContent(1, {{1, QSize(800, 600)}, {2, QSize(800, 600)}});
    desk.thumbnails->answerAllCaptures(Qt::red);
    EXPECT_FALSE(desk.runtime().windows()[0]->thumbnail().isNull());
    desk.runtime().dismissSwitcher();
    EXPECT_EQ(desk.runtime().thumbnailCapture(), nullptr);

    // Turning the preference off also ends the keeping of contents. In the opening that follows,
    // the count staying at 2 shows that nothing was asked for.
    desk.runtime().setShowLiveThumbnails(false);
    EXPECT_FALSE(desk.thumbnails->isRetainingContents());
    desk.runtime().openSwitcher(true);
    EXPECT_EQ(desk.thumbnails->contentRequests().size(), 2u);
    desk.runtime().dismissSwitcher();

    desk.runtime().setShowLiveThumbnails(true);
    desk.h.probe->setScreenRecording(PermissionStatus{false, QStringLiteral("no")});
    // The preference is on again but the screen may not be recorded; both are needed, so the count
    // stays at 2 once more.
    desk.runtime().openSwitcher(true);
    EXPECT_EQ(desk.thumbnails->contentRequests().size(), 2u);
    desk.runtime().dismissSwitcher();
    desk.h.coordinator->setModuleEnabled(false, ModuleID::alttab);
    // A disabled module may not hold on to contents, even with its preference on.
    EXPECT_FALSE(desk.thumbnails->isRetainingContents());
}

// What the switcher read goes when it closes: its cards and every picture (hundreds of
// megabytes over a thousand windows); a window closed while it shows is let go at once,
// though its picture was still being read.
TEST_F(AltTabRuntime, TheSwitcherLetsGoOfItsPicturesWhenItClosesAndOfAClosedWindowAtOnce)
{
    addWindows(3);
    openWithHotkey();
    const WindowThumbnails::Content content = {{1, QSize(800, 600)}, {2, QSize(800, 600)}, {3, QSize(800, 600)}};
    desk.thumbnails->answerContent(0, content);
    ASSERT_EQ(desk.thumbnails->pendingCaptures(), 3);
    // Q on the selected window while its picture is still being read.
    const std::weak_ptr<AltTabWindowEntry> closed = desk.runtime().windows()[1];
    // The entry is watched through a weak pointer so that the test itself does not keep it alive.
    // The index 1 taken before the key is W2, the window that Q closes.
    desk.press(Qt::Key_Q);
    // Delivers the pending deleteLater() calls at once. A card waiting to be deleted could
    // otherwise still hold the entry when the check below runs.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(closed.expired()) << "nothing keeps a closed window's entry";
    // The read for the closed window had been started as well; its entry is gone by now, and the
    // two windows left must still get their pictures.
    desk.thumbnails->answerAllCaptures(Qt::red);
    for (const auto& entry : desk.runtime().windows()) {
        EXPECT_FALSE(entry->thumbnail().isNull()) << entry->windowTitle().toStdString();
    }

    desk.press(Qt::Key_Escape);
    ASSERT_TRUE(desk.panelGone());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(desk.view(), nullptr) << "the cards are gone";
    // The entries outlive the panel; it is their pictures and the cards that go.
    EXPECT_EQ(desk.windowTitles(), (QStringList{QStringLiteral("W3"), QStringLiteral("W1")}));
    for (const auto& entry : desk.runtime().windows()) {
        EXPECT_TRUE(entry->thumbnail().isNull()) << entry->windowTitle().toStdString();
    }

    // The next opening reads them again.
    openWithHotkey();
    ASSERT_NE(desk.view(), nullptr);
    // One request for each opening: pictures let go at closing are not served from a store but
    // read anew.
    EXPECT_EQ(desk.thumbnails->contentRequests().size(), 2u);
}

// Over a thousand windows the panel shows once the first few are described and the rest
// follow while keys act; only the icons of the cards in view are read, and the palette
// describes only as far as the windows it offers.
TEST_F(AltTabRuntime, OverAThousandWindowsThePanelShowsBeforeAllAreDescribedAndReadsOnlyWhatItShows)
{
    addWindows(1000);
    openWithHotkey();
    // The bound leaves room for reading in batches. What matters is that it is far below 1000, as
    // the work before the panel shows must not grow with the number of windows.
    EXPECT_LE(desk.h.windows->snapshotWindows(), 64) << "described before the panel showed";
    EXPECT_LT(desk.runtime().windows().size(), 1000);
    EXPECT_LE(desk.h.windows->iconReads(), 16);
    // The list is still incomplete here, and the key moves the selection from 1 to 2 all the same.
    // Entries that follow may not disturb it.
    desk.press(Qt::Key_Tab);
    EXPECT_EQ(desk.runtime().selectedIndex(), 2);
    ASSERT_TRUE(waitUntil([&] { return desk.runtime().windows().size() == 1000; }));
    const QStringList titles = desk.windowTitles();
    EXPECT_EQ(titles.first(), QStringLiteral("W1000"));
    EXPECT_EQ(titles.last(), QStringLiteral("W1"));
    // The count includes the windows described before the panel showed, so a total of 1000 leaves
    // no room for a second description of one of them.
    EXPECT_EQ(desk.h.windows->snapshotWindows(), 1000) << "each described once";
    EXPECT_LE(desk.h.windows->iconReads(), 16) << "no icon beyond the cards shown";
    desk.press(Qt::Key_Escape);
    ASSERT_TRUE(desk.panelGone());

    // The fake's count runs on over the whole test, so the palette's own share is the difference
    // from here.
    const int described = desk.h.windows->snapshotWindows();
    const QList<CommandPaletteItem> items = desk.runtime().commandPaletteItems(QStringLiteral("w99"));
    EXPECT_EQ(items.size(), 10); // W999 to W990 of the first twelve, W1000 to W989
    EXPECT_LE(desk.h.windows->snapshotWindows() - described, 32);
}

// Over a thousand windows the pictures are read for the cards in view as the panel opens,
// with a screenful past them, never for every window (over a thousand, hundreds of
// megabytes and seconds of work at each opening); once the grid scrolls far away, those
// go and the pictures around the new view are read.
TEST_F(AltTabRuntime, OverAThousandWindowsOnlyThePicturesAroundTheCardsInViewAreReadAndKept)
{
    addWindows(1000);
    openWithHotkey();
    // Each round answers the content requests first and then the reads that those answers set off,
    // until nothing is open. The limit of 50 rounds keeps a capture that never comes to rest from
    // hanging the test. Call it only while the panel is open, as the capture is null afterwards.
    const auto readPictures = [&] {
        for (int round = 0; round < 50 && !desk.runtime().thumbnailCapture()->isIdle(); ++round) {
            desk.thumbnails->answerAllContent(QSize(800, 600));
            desk.thumbnails->answerAllCaptures(Qt::red);
        }
        ASSERT_TRUE(desk.runtime().thumbnailCapture()->isIdle());
    };
    // The indexes of the entries that hold a picture, in ascending order, so first() and last()
    // are the bounds of the pictured stretch.
    const auto pictured = [&] {
        QList<qsizetype> indexes;
        for (qsizetype i = 0; i < desk.runtime().windows().size(); ++i) {
            if (!desk.runtime().windows()[i]->thumbnail().isNull())
                indexes << i;
        }
        return indexes;
    };
    ASSERT_NE(desk.view(), nullptr);
    // All limits below are multiples of this number, so the test holds for whatever number of
    // cards fits the panel.
    const qsizetype inView = desk.view()->cards().size();
    ASSERT_GE(inView, 8);
    ASSERT_GE(desk.thumbnails->contentRequests().size(), 1u) << "asked for before the rest are listed";
    readPictures();
    ASSERT_TRUE(waitUntil([&] { return desk.runtime().isListed(); }));
    // The complete list may reach further than the one first shown, so windows that have come
    // within the screenful after the view are read now.
    readPictures();
    QList<WindowID> asked;
    for (const auto& request : desk.thumbnails->contentRequests())
        asked << request.windows;
    // At the top there is no screenful before the view, which leaves the view and the one after
    // it. Repeats count too, so asking twice for the same windows would break the limit.
    EXPECT_LE(asked.size(), 2 * inView) << "the cards in view and a screenful after them";
    QList<qsizetype> shown = pictured();
    ASSERT_FALSE(shown.isEmpty());
    EXPECT_EQ(shown.first(), 0);
    EXPECT_LT(shown.last(), 2 * inView);

    desk.runtime().setSelectedIndex(999);
    QScrollBar* bar = desk.view()->grid()->verticalScrollBar();
    // The maximum has to be above 0 because value and maximum are equal, both 0, on a bar that has
    // nothing to scroll yet.
    ASSERT_TRUE(waitUntil([&] { return bar->value() == bar->maximum() && bar->maximum() > 0; }));
    readPictures();
    shown = pictured();
    ASSERT_FALSE(shown.isEmpty());
    EXPECT_EQ(shown.last(), 999);
    // At the end the view covers the last screenful and pictures stay for two more before it. With
    // 8 cards in view, for example, the first index may not be below 976.
    EXPECT_GE(shown.first(), 1000 - 3 * inView) << "the pictures near the top are gone";
    // One screenful in view and two kept on either side make five at the most.
    EXPECT_LE(shown.size(), 5 * inView);
}

TEST_F(AltTabRuntime, PaletteListsTheModuleAloneForNoQueryElseMatchingWindowsAmongTheFirstTwelve)
{
    for (int i = 1; i <= 13; ++i) {
        desk.addWindow(static_cast<WindowID>(i), QStringLiteral("Doc %1").arg(i), QRect(0, 0, 400, 300), 0,
                       i == 1 || i == 13 ? QStringLiteral("QmWriter") : QStringLiteral("QmEditor"));
    }
    // Set on the fake's description before any query, so the palette's first reading of the window
    // already finds it minimised.
    desk.description(13).minimized = true;
    auto ids = [](const QList<CommandPaletteItem>& items) {
        QStringList out;
        for (const auto& item : items) {
            out << item.id;
        }
        return out;
    };
    EXPECT_EQ(ids(desk.runtime().commandPaletteItems({})), QStringList{QStringLiteral("alttab.switcher.open")});
    // Window 13 is the frontmost; window 1 is the 13th listed and never offered.
    const QList<CommandPaletteItem> writer = desk.runtime().commandPaletteItems(QStringLiteral("qmwriter"));
    EXPECT_EQ(ids(writer), QStringList{QStringLiteral("alttab.window.13")});
    EXPECT_EQ(writer[0].title, QStringLiteral("Switch to QmWriter"));
    EXPECT_EQ(writer[0].subtitle, QStringLiteral("Doc 13"));
    EXPECT_EQ(writer[0].badge, QStringLiteral("Minimized"));
    // The query matches the module's own row whatever its case, and no window row comes with it.
    EXPECT_EQ(ids(desk.runtime().commandPaletteItems(QStringLiteral("ALTTAB"))),
              QStringList{QStringLiteral("alttab.switcher.open")});
    // The row's action raises the window directly, without opening the panel on the way.
    writer[0].action();
    EXPECT_EQ(desk.h.windows->activeWindow(), WindowID(13));
    EXPECT_FALSE(desk.panel().isVisible());
}

TEST_F(AltTabRuntime, ThePaletteAsksForTheWindowsOnceWhileItHoldsItsRows)
{
    desk.addWindow(WindowID(1), QStringLiteral("Report"), QRect(0, 0, 400, 300), 0, QStringLiteral("QmWriter"));
    // The rows of one opening, held as the palette holds them between its keys.
    CommandPaletteRowList held = desk.runtime().commandPaletteRows(QStringLiteral("q"));
    // Window 2 appears while the rows are held, so a query that asked for the windows again would
    // show it.
    desk.addWindow(WindowID(2), QStringLiteral("Budget"), QRect(0, 0, 400, 300), 0, QStringLiteral("QmSheet"));
    // Keeps the window rows alone, so the module's own row cannot upset the comparison.
    const auto windowRows = [&](const QString& query) {
        QStringList ids;
        for (const CommandPaletteItem& row : desk.runtime().commandPaletteItems(query))
            if (row.id.startsWith(QLatin1String("alttab.window.")))
                ids << row.id;
        return ids;
    };
    EXPECT_EQ(windowRows(QStringLiteral("qm")), QStringList{"alttab.window.1"}) << "the windows of its first key";
    // Dropping the rows ends the palette's opening and the window list shared by its queries goes
    // with them; the next query reads afresh and finds window 2 in front.
    held = {};
    EXPECT_EQ(windowRows(QStringLiteral("qm")), (QStringList{"alttab.window.2", "alttab.window.1"}))
        << "asked again at the next opening";
}

TEST_F(AltTabRuntime, PreferencesAreStoredAtEveryWrite)
{
    desk.runtime().setIncludeMinimizedWindows(false);
    EXPECT_FALSE(desk.h.settingsOnDisk().altTabIncludeMinimized);
    const QDateTime before = desk.h.settingsOnDisk().updatedAt;
    // Changes the file behind the runtime's back. The next write puts true back for the
    // thumbnails, which shows that a write happens even for an unchanged value and saves the
    // runtime's whole set of preferences, not just the one that was set.
    desk.h.writeSettings([](AppSettings& s) { s.altTabLiveThumbnails = false; });
    desk.runtime().setReleaseOptionToSwitch(true); // unchanged, still written
    EXPECT_TRUE(desk.h.settingsOnDisk().altTabLiveThumbnails);
    // Two quick writes can carry the same time, so the stamp need not be later, only not earlier.
    EXPECT_GE(desk.h.settingsOnDisk().updatedAt, before);
}

// A row of the table below: legacyValue is put under both old keys, saveFails blocks the data
// folder, and keysRemoved tells whether both keys must be gone afterwards.
struct LegacyCase {
    const char* name;
    bool storedInFile;
    bool legacyValue;
    bool saveFails;
    bool keysRemoved;
};

TEST(AltTabLegacyPreferences, OldKeysAreFoldedInAndRemovedOnlyOnceTheFileHoldsThem)
{
    // The preferences start out true, so an old value of false differs and needs a save, while
    // true already agrees and its keys can go at once.
    const LegacyCase cases[] = {
        {"differs, saved", true, false, false, true},
        {"equal, nothing to save", true, true, false, true},
        {"differs, save fails", true, false, true, false},
    };
    for (const LegacyCase& c : cases) {
        auto defaults = std::make_unique<FakePreferenceStore>();
        defaults->setValue(AltTabModuleRuntime::legacyReleaseOptionKey, c.legacyValue);
        defaults->setValue(AltTabModuleRuntime::legacyLiveThumbnailsKey, c.legacyValue);
        // The store moves into the harness below; this plain pointer is for looking at it
        // afterwards and stays valid only as long as the harness keeps it.
        FakePreferenceStore* store = defaults.get();
        CoordinatorHarness h;
        // The folder has to be blocked before the runtime is made, as the old keys are taken over
        // while it is being set up.
        if (c.saveFails) {
            // Nothing can be saved: a file stands where the data folder belongs.
            QDir(h.base).removeRecursively();
            QFile blocker(h.base);
            ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
        }
        h.make(&makeModuleRuntime, std::move(defaults));
        auto& runtime = static_cast<AltTabModuleRuntime&>(h.coordinator->runtime(ModuleID::alttab));
        // The old value takes effect even if it cannot be saved. Its keys then have to stay, since
        // they are the only place that still holds the user's choice at the next start.
        EXPECT_EQ(runtime.releaseOptionToSwitch(), c.legacyValue) << c.name;
        EXPECT_EQ(!store->contains(AltTabModuleRuntime::legacyReleaseOptionKey), c.keysRemoved) << c.name;
        EXPECT_EQ(!store->contains(AltTabModuleRuntime::legacyLiveThumbnailsKey), c.keysRemoved) << c.name;
        // After a failed save there is no settings file to compare with.
        if (!c.saveFails) {
            EXPECT_EQ(h.settingsOnDisk().altTabReleaseOption, c.legacyValue) << c.name;
        }
    }
}

TEST(AltTabHotkeyRefusal, ARefusedShortcutIsToastedAndRememberedUntilItIsHeld)
{
    // The shortcut is taken before the modules start, so the very first registration is the one
    // refused.
    AltTabDesk desk(false, [](CoordinatorHarness& h) { h.hotkeys->takenElsewhere(48, HotkeyDescriptor::optionMask); });
    desk.h.coordinator->startEnabledModules();
    const HotkeyManager& hotkeys = desk.h.coordinator->hotkeyManager();
    ASSERT_TRUE(hotkeys.refusal(QStringLiteral("module.alttab")));
    EXPECT_EQ(desk.h.coordinator->toastManager().currentMessage(),
              QStringLiteral("Window Switcher shortcut conflict: Alt+Tab"));
    EXPECT_TRUE(desk.h.coordinator->toastManager().isWarning());

    desk.h.hotkeys->freedElsewhere(48, HotkeyDescriptor::optionMask);
    // Turning the module off and on registers the shortcut again, and this time it is held, which
    // must clear the remembered refusal.
    desk.h.coordinator->setModuleEnabled(false, ModuleID::alttab);
    desk.h.coordinator->setModuleEnabled(true, ModuleID::alttab);
    EXPECT_FALSE(hotkeys.refusal(QStringLiteral("module.alttab")));
    EXPECT_TRUE(hotkeys.registeredShortcuts().contains(QStringLiteral("module.alttab")));
}

} // namespace
} // namespace qm::test
