/*
 * Checks the toast manager through a fixture that puts it on fake screens and fake windowing, so
 * the tests can read placement, focus and state without a real desktop. A message goes in through
 * showMessage, and the results are read back from the manager's properties, its panel's frame and
 * the pill found inside that panel. The fake cursor decides which screen the toast lands on, so it
 * has to be moved before the message is shown. Expected widths come from the pill's own font, and
 * text direction is checked by comparing rendered images pixel by pixel.
 */
#include "app/App/SoftWarningToastManager.hpp"
#include "app/App/SoftWarningToastPill.hpp"
#include "core/I18n/LocalizationManager.hpp"
#include "platform/fake/FakePanelWindowing.hpp"
#include "platform/fake/FakeScreens.hpp"
#include "support/Patience.hpp"

#include <QElapsedTimer>
#include <QFontMetricsF>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

using namespace qm;

namespace {

// A dock of 25 along the laptopScreen's bottom; a panel of 30 along the externalScreen screen's top.
const ScreenInfo laptopScreen{"laptop", {0, 0, 1440, 900}, {0, 0, 1440, 875}};
// Starts at x = 1440, where the laptop screen ends, so a cursor at x = 2000 is on this screen; its
// visible area begins 30 below its top.
const ScreenInfo externalScreen{"external", {1440, 0, 1920, 1080}, {1440, 30, 1920, 1050}};

// The toast is built from the three members above it, so they must stay declared first: members
// are constructed in order and destroyed in reverse, which lets the toast go before what it refers
// to.
struct ToastFixture : ::testing::Test {
    LocalizationManager texts{AppLanguage::en};
    FakeScreens screens;
    FakePanelWindowing windowing;
    SoftWarningToastManager toast{screens, windowing, texts};
    void SetUp() override
    {
        // Runs before each test, with the cursor on the laptop screen, so a test that wants the
        // other screen has to move it.
        screens.setScreens({laptopScreen, externalScreen});
        screens.setCursorLocation({100, 100});
    }
    // Measures with the pill's own font, so the expected widths hold whatever font the machine
    // running the test provides.
    double widthFor(const QString& text)
    {
        return SoftWarningToastManager::pillWidth(
            QFontMetricsF(SoftWarningToastPill::textFont()).horizontalAdvance(text));
    }
    QImage drawn(const QString& message, const QString& symbol)
    {
        // The warning flag is the same for every drawing, so two images can differ only through
        // the message or the symbol.
        toast.showMessage(message, symbol, true, 5);
        // Without this flush, findChild below could return a pill that is already scheduled for
        // deletion and still shows the older message.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); // the previous pill
        auto* pill = toast.panelController().panel()->findChild<SoftWarningToastPill*>();
        // Sets the size directly from the panel's frame, so the grab covers the whole toast
        // without waiting for a layout pass.
        pill->resize(toast.panelController().frame().size().toSize());
        return pill->grab().toImage();
    }
};

// The first and last columns in which two drawings differ; (-1, -1) when they do not.
std::pair<int, int> differingColumns(const QImage& a, const QImage& b)
{
    // Both images are read with the width and height of a, so b must be at least as large.
    std::pair<int, int> span{-1, -1};
    for (int x = 0; x < a.width(); ++x) {
        for (int y = 0; y < a.height(); ++y) {
            if (a.pixel(x, y) != b.pixel(x, y)) {
                // The first column is fixed once found while the last moves along with x:
                // differences in columns 4, 5 and 9 give (4, 9). One differing pixel settles a
                // column, hence the break.
                span = {span.first < 0 ? x : span.first, x};
                break;
            }
        }
    }
    return span;
}

} // namespace

using Toast = ToastFixture;

TEST(ToastGeometry, PillWidthIsClamped)
{
    struct Case {
        double measured;
        double width;
    };
    // The width is the measured text plus 68, rounded up and held between 200 and 520. So 131
    // gives 199, raised to 200; 132.2 gives 200.2, rounded up to 201; 452 gives exactly 520; and
    // 2000 is held at 520.
    const Case cases[] = {{0, 200}, {131, 200}, {132.2, 201}, {300, 368}, {299.1, 368}, {452, 520}, {2000, 520}};
    for (const auto& c : cases) {
        EXPECT_EQ(SoftWarningToastManager::pillWidth(c.measured), c.width) << c.measured;
    }
}

TEST(ToastGeometry, TheTextIsSetByPixelSizeMedium)
{
    const QFont font = SoftWarningToastPill::textFont();
    EXPECT_EQ(font.weight(), QFont::Medium);
    EXPECT_EQ(font.pixelSize(), 13) << "12.5 points, in whole pixels rounded half away from zero";
}

TEST_F(Toast, APillNearTheTopOfTheScreenUnderTheMouseThatNeverTakesTheKeyboard)
{
    // The duration is in seconds; five keeps the toast up well past the checks that follow.
    toast.showMessage("Copied", "checkmark.circle", false, 5);
    const double width = widthFor("Copied");
    auto& panel = toast.panelController();
    EXPECT_TRUE(panel.isVisible());
    // Centred; the top edge 22 points below the visible frame's top.
    EXPECT_EQ(panel.frame(), QRectF(720 - width / 2, 22, width, 40));
    // Neither an attempted nor a held keyboard grab is accepted, so typing stays with the window
    // the user was in.
    EXPECT_EQ(windowing.grabAttempts(), 0);
    EXPECT_EQ(windowing.keyboardGrabWindow(), nullptr);
    EXPECT_FALSE(windowing.isWatchingPointerPresses()) << "clicks elsewhere do not hide it";

    // The panel has to move to the second screen for the new message, although it is already
    // visible on the first.
    screens.setCursorLocation({2000, 500});
    toast.showMessage("On the other screen", "info.circle", false, 5);
    const double second = widthFor("On the other screen");
    // The centre is 1440 + 1920 / 2 = 2400, and the top is the visible frame's 30 plus the usual
    // 22, which clears the panel along that edge.
    EXPECT_EQ(panel.frame(), QRectF(2400 - second / 2, 30 + 22, second, 40));
}

TEST_F(Toast, WithNoScreenItIsCentredHigh)
{
    // With no screen there is no frame to centre in, so a fixed position is expected in place of a
    // computed one.
    screens.setScreens({});
    toast.showMessage("x", "info.circle", false, 5);
    EXPECT_EQ(toast.panelController().frame().topLeft(), QPointF(200, 200));
}

TEST_F(Toast, StateAndItsSignalsFollowTheMessages)
{
    // The spies are attached before the first message, so their counts cover everything the test
    // does.
    QSignalSpy message(&toast, &SoftWarningToastManager::currentMessageChanged);
    QSignalSpy symbol(&toast, &SoftWarningToastManager::currentSymbolChanged);
    QSignalSpy warning(&toast, &SoftWarningToastManager::isWarningChanged);
    EXPECT_FALSE(toast.currentMessage());
    EXPECT_EQ(toast.currentSymbol(), "info.circle");

    toast.dismiss();
    EXPECT_EQ(message.count(), 0) << "dismissing nothing changes nothing";

    // The repeated call carries identical values, so each signal must fire once for the pair: the
    // signals report changes, not calls.
    toast.showMessage("⇧⌘V conflicts with module.clipboard", "exclamationmark.triangle", true, 5);
    toast.showMessage("⇧⌘V conflicts with module.clipboard", "exclamationmark.triangle", true, 5);
    EXPECT_EQ(message.count(), 1);
    EXPECT_EQ(symbol.count(), 1);
    EXPECT_EQ(warning.count(), 1);

    // Dismissing clears the message and the pending timer but leaves the symbol and the warning
    // flag as they were.
    toast.dismiss();
    EXPECT_FALSE(toast.currentMessage());
    EXPECT_EQ(toast.currentSymbol(), "exclamationmark.triangle") << "kept after the dismissal";
    EXPECT_TRUE(toast.isWarning());
    EXPECT_FALSE(toast.hasPendingDismiss());
}

TEST_F(Toast, ANewerMessageCancelsTheOlderTimer)
{
    // This timer would fire after about 10 ms, well inside the 60 ms of the second message, so a
    // timer left running would clear the second message early.
    toast.showMessage("first", "info.circle", false, 0.01);
    QElapsedTimer sinceSecond;
    toast.showMessage("second", "info.circle", false, 0.06);
    sinceSecond.start();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !toast.currentMessage(); }, qm::test::patienceMs));
    // The bound is 5 ms under the requested 60, because the clock starts just after the message is
    // shown and timers may fire slightly early.
    EXPECT_GE(sinceSecond.elapsed(), 55) << "the first message's timer never hid the second";
    // The panel is waited for separately, since it may still be visible for a while after the
    // message has been cleared.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !toast.panelController().panel()->isVisible(); }, qm::test::patienceMs));
}

TEST_F(Toast, CopiedToClipboardSpeaksTheUILanguage)
{
    LocalizationManager english(AppLanguage::en);
    toast.showCopiedToClipboard(english);
    EXPECT_EQ(toast.currentMessage(), "Copied to Clipboard");
    EXPECT_EQ(toast.currentSymbol(), "checkmark.circle");
    EXPECT_FALSE(toast.isWarning());
    EXPECT_TRUE(toast.hasPendingDismiss());
}

TEST_F(Toast, ALongMessageWrapsOntoMoreLinesAndOnlyAnEndlessOneIsCut)
{
    // Wider than the widest pill: the reason on a second line, not cut off.
    const QString reason = QStringLiteral(
        "Shortcut Shift+Super+2 is in use by another application. Choose another in Settings, or free it there.");
    toast.showMessage(reason, "exclamationmark.triangle", true, 5);
    EXPECT_EQ(toast.panelController().frame().width(), 520);
    const auto* pill = toast.panelController().panel()->findChild<SoftWarningToastPill*>();
    ASSERT_NE(pill, nullptr);
    // Joining the lines with single spaces must give back the whole reason, which proves that
    // wrapping replaced one space and dropped no word.
    const QStringList lines = pill->displayedLines(520);
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines.join(u' '), reason);
    EXPECT_EQ(toast.panelController().frame().height(), SoftWarningToastPill::heightFor(2));
    EXPECT_GT(SoftWarningToastPill::heightFor(2), SoftWarningToastPill::heightFor(1));
    EXPECT_EQ(SoftWarningToastPill::heightFor(1), 40);

    // Twenty repeats of 20 characters make 400, more than the permitted lines hold at this width,
    // so the last line has to end in an ellipsis.
    const QString endless = QString("A very long message ").repeated(20);
    const QStringList cut = SoftWarningToastPill::linesFor(endless, 520);
    ASSERT_EQ(cut.size(), SoftWarningToastPill::maxLines);
    EXPECT_TRUE(cut.last().endsWith(QChar(0x2026)));
    EXPECT_EQ(SoftWarningToastPill::linesFor("Short", 200), QStringList{"Short"});
}

// The text runs in the UI language's direction, its symbol before it: in Arabic the file
// name a notice begins with stands at the right end, the symbol beyond it. Where a thing is
// drawn is where two toasts that differ in it alone differ.
TEST_F(Toast, TheTextRunsInTheDirectionOfTheUILanguage)
{
    struct Case {
        AppLanguage language;
        bool fromTheRight;
    };
    for (const Case& c : {Case{AppLanguage::en, false}, Case{AppLanguage::ar, true}}) {
        SCOPED_TRACE(rawValue(c.language).toStdString());
        texts.setLanguage(c.language, false);
        const auto notice = [this](const QString& file) {
            return texts.string("ui.storage.not_a_file", {{"file", file}});
        };
        // The two file names differ in one digit, so the columns that change show where the file
        // name is drawn; the third image changes the symbol alone.
        const QImage first = drawn(notice("notes1.json"), "info.circle");
        const QImage otherFile = drawn(notice("notes2.json"), "info.circle");
        const QImage otherSymbol = drawn(notice("notes1.json"), "checkmark.circle");
        ASSERT_EQ(first.size(), otherFile.size());
        const auto [fileLeft, fileRight] = differingColumns(first, otherFile);
        const auto [symbolLeft, symbolRight] = differingColumns(first, otherSymbol);
        // A span of -1 means the drawings are identical. It must stop the test here, because -1
        // would satisfy both left-to-right comparisons below without showing anything.
        ASSERT_GE(fileLeft, 0);
        ASSERT_GE(symbolLeft, 0);
        EXPECT_EQ(fileLeft > first.width() / 2, c.fromTheRight) << fileLeft << " of " << first.width();
        // In Arabic the symbol's first changed column lies to the right of the file name's last
        // one; in English it does not.
        EXPECT_EQ(symbolLeft > fileRight, c.fromTheRight) << symbolLeft << "-" << symbolRight << " file " << fileLeft;
    }
}
