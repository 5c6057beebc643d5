#include <gtest/gtest.h>

#include "app/App/SoftWarningToastManager.hpp"
#include "core/I18n/LocalizationManager.hpp"
#include "platform/FreedMemory.hpp"
#include "support/MemoryUse.hpp"
#include "support/Patience.hpp"
#include "support/SanitizerBuild.hpp"

#include <QScopeGuard>
#include <csignal>

// Last: Xlib's macros (None, Bool, Status) must not reach the headers above.
#include "SnippetsDesktop.hpp"

using namespace qm;
using namespace qm::e2e;

namespace {

constexpr int timeoutMs = test::patienceMs;

using Kind = TargetField::Kind;

class SnippetsOnDesktop : public ::testing::Test {
protected:
    OtherClient x;
    SnippetsDesktop desk;

    // The date snippet typed into `field` over the large copy of a ClipSource: once it is
    // in, that copy's text is given back with its first format and not its second.
    void expandOverTheLargeCopy(TargetField& field)
    {
        ASSERT_TRUE(xdotool({"type", "--delay", "30", " ;date"}));
        EXPECT_TRUE(field.waitForText(u' ' + today(), timeoutMs)) << field.text().toStdString();
        ASSERT_TRUE(waitUntil([&] { return !desk.runtime().isExpanding(); }, timeoutMs));
        EXPECT_EQ(Xclip::read(), QString::fromLatin1(clipSourceLargeText));
        const QByteArray offered = xclipPaste(QStringLiteral("TARGETS")).value_or("");
        EXPECT_TRUE(offered.contains(clipSourceLargeType(0))) << offered.toStdString();
        EXPECT_FALSE(offered.contains(clipSourceLargeType(1))) << offered.toStdString();
    }
};

TEST_F(SnippetsOnDesktop, ATypedTriggerBecomesItsTextAndTheClipboardComesBack)
{
    for (const Kind kind : {Kind::qtLine, Kind::gtkEntry}) {
        SnippetsDesktop each;
        each.start();
        ASSERT_TRUE(each.runtime().isListenerActive());
        ASSERT_TRUE(Xclip::write(QStringLiteral("what the user copied")));
        TargetField field(x, kind);
        ASSERT_TRUE(field.isReady()) << int(kind);

        ASSERT_TRUE(xdotool({"type", "--delay", "30", " ;date"}));
        EXPECT_TRUE(field.waitForText(u' ' + today(), timeoutMs)) << field.text().toStdString();
        ASSERT_TRUE(waitUntil([&] { return !each.runtime().isExpanding(); }));
        EXPECT_EQ(Xclip::read(), QStringLiteral("what the user copied"));
    }
}

// A copy of many large formats, as an office program or an image editor leaves one: its
// text comes back after the snippet with no more of its formats than the give-back holds,
// and what was read and written is let go once another program copies. The first format
// is small and comes at once; each after it is as large as the give-back's whole total,
// which its owner tells as its transfer begins: that ends the read, however fast the
// machine.
TEST_F(SnippetsOnDesktop, OverALargeCopyOfManyFormatsTheTextComesBackAndLittleIsKept)
{
    [[maybe_unused]] constexpr qint64 mebibyte = 1024 * 1024;
    FreedMemory::handBackLargeBlocksWhenFreed(); // as the program runs
    desk.start();
    ClipSource owner(QStringLiteral("large:6:%1:4096").arg(SelectionLoan::keptBytesLimit));
    ASSERT_TRUE(owner.isReady());
    TargetField field(x, Kind::qtLine);
    ASSERT_TRUE(field.isReady());
    [[maybe_unused]] const qint64 before = test::residentBytes();

    ASSERT_NO_FATAL_FAILURE(expandOverTheLargeCopy(field));
#if !defined(QM_SANITIZED_BUILD)
    EXPECT_LE(test::residentBytes() - before, SelectionLoan::keptBytesLimit + 8 * mebibyte);
#endif

    Clipboard& clipboard = *desk.coordinator->platform().clipboard;
    const auto count = clipboard.changeCount();
    ASSERT_TRUE(Xclip::write(QStringLiteral("another program's copy")));
    ASSERT_TRUE(waitUntil([&] { return clipboard.changeCount() != count; }));
#if !defined(QM_SANITIZED_BUILD)
    EXPECT_TRUE(waitUntil([&] { return test::residentBytes() - before <= 8 * mebibyte; }, qm::test::patienceMs))
        << (test::residentBytes() - before) / mebibyte << " MiB kept";
#endif
}

// An owner that hands its text and a first format over at once and never answers for the
// next holds the snippet up only for the read's time: the snippet is typed, and what came
// of the copy comes back after it.
TEST_F(SnippetsOnDesktop, ACopyWhoseOwnerNeverHandsAFormatOverStillLetsTheSnippetIn)
{
    desk.start();
    ClipSource owner(QStringLiteral("stalled:4096"));
    ASSERT_TRUE(owner.isReady());
    TargetField field(x, Kind::qtLine);
    ASSERT_TRUE(field.isReady());

    ASSERT_NO_FATAL_FAILURE(expandOverTheLargeCopy(field));
}

TEST_F(SnippetsOnDesktop, AClickAKeyChordOrAnotherClientsGrabStopsATrigger)
{
    desk.start();
    TargetField field(x, Kind::qtLine);
    ASSERT_TRUE(field.isReady());

    ASSERT_TRUE(xdotool({"type", "--delay", "30", " ;da"}));
    // A click after the end of the text: the caret stays where it was, but the listener
    // cannot know that.
    ASSERT_TRUE(xdotool({"mousemove", "--window", QString::number(field.window()), "400", "10", "click", "1"}));
    ASSERT_TRUE(xdotool({"type", "--delay", "30", "te"}));
    ASSERT_TRUE(desk.settle(field));
    EXPECT_EQ(field.text(), QStringLiteral(" ;date~"));

    ASSERT_TRUE(xdotool({"key", "ctrl+a", "BackSpace"}));
    ASSERT_TRUE(xdotool({"type", "--delay", "30", " ;da"}));
    ASSERT_TRUE(xdotool({"key", "ctrl+a", "End"}));
    ASSERT_TRUE(xdotool({"type", "--delay", "30", "te"}));
    ASSERT_TRUE(desk.settle(field));
    EXPECT_EQ(field.text(), QStringLiteral(" ;date~"));

    // A screen locker or pinentry holds the keyboard: what is typed is not for snippets.
    ASSERT_TRUE(xdotool({"key", "ctrl+a", "BackSpace"}));
    OtherClient locker;
    ASSERT_EQ(XGrabKeyboard(locker.display(), locker.root(), False, GrabModeAsync, GrabModeAsync, CurrentTime),
              GrabSuccess);
    XSync(locker.display(), False);
    desk.recorded.clear();
    ASSERT_TRUE(xdotool({"type", "--delay", "30", " ;date~"}));
    ASSERT_TRUE(waitUntil([&] { return desk.recorded.size() >= 7; }));
    EXPECT_FALSE(desk.runtime().isExpanding());
    XUngrabKeyboard(locker.display(), CurrentTime);
    XSync(locker.display(), False);
    ASSERT_TRUE(desk.settle(field));
    EXPECT_EQ(field.text(), QStringLiteral("~"));
}

TEST_F(SnippetsOnDesktop, AWrongLastLetterDeletedStillExpandsAndTheClipboardTokenTakesTheClipboard)
{
    desk.start({snippet("Date", ";date", "{{date}}"), snippet("Quote", ";q", "<{{clipboard}}>")});
    ASSERT_TRUE(Xclip::write(QStringLiteral("copied")));
    TargetField field(x, Kind::qtPlain);
    ASSERT_TRUE(field.isReady());

    ASSERT_TRUE(xdotool({"type", "--delay", "30", " ;datx"}));
    ASSERT_TRUE(xdotool({"key", "BackSpace"}));
    ASSERT_TRUE(xdotool({"type", "--delay", "30", "e"}));
    ASSERT_TRUE(field.waitForText(u' ' + today()));
    ASSERT_TRUE(waitUntil([&] { return !desk.runtime().isExpanding(); }));

    ASSERT_TRUE(xdotool({"type", "--delay", "30", " ;q"}));
    EXPECT_TRUE(field.waitForText(u' ' + today() + QStringLiteral(" <copied>"))) << field.text().toStdString();
    ASSERT_TRUE(waitUntil([&] { return !desk.runtime().isExpanding(); }));
    EXPECT_EQ(Xclip::read(), QStringLiteral("copied"));
}

TEST_F(SnippetsOnDesktop, AGermanLayoutTypesTheTriggerAndItExpands)
{
    struct Restore {
        ~Restore() { QProcess::execute(QStringLiteral("setxkbmap"), {QStringLiteral("us")}); }
    } restore;
    desk.start();
    TargetField field(x, Kind::qtLine);
    ASSERT_TRUE(field.isReady());
    ASSERT_EQ(QProcess::execute(QStringLiteral("setxkbmap"), {QStringLiteral("de")}), 0);
    ASSERT_TRUE(desk.settle(field)); // the new keymap is read before these keys

    ASSERT_TRUE(xdotool({"type", "--delay", "30", " ;date"}));
    EXPECT_TRUE(field.waitForText(QStringLiteral("~ ") + today())) << field.text().toStdString();
}

// A character outside the Basic Multilingual Plane is one BackSpace in Qt and GTK fields
// (it is two UTF-16 units): one BackSpace per character as the field deletes them.
TEST_F(SnippetsOnDesktop, ATriggerWithAnEmojiDeletesExactlyTheTrigger)
{
    // The emoji on a key of its own, as a layout with emoji would have it (xdotool would
    // otherwise map it for a moment and take it away before the key is read).
    constexpr KeyCode spare = 253;
    KeySym emoji = 0x101F600;
    XChangeKeyboardMapping(x.display(), spare, 1, &emoji, 1);
    XSync(x.display(), False);
    struct Restore {
        Display* display;
        ~Restore()
        {
            KeySym none = NoSymbol;
            XChangeKeyboardMapping(display, spare, 1, &none, 1);
            XSync(display, False);
        }
    } restore{x.display()};

    for (const Kind kind : {Kind::qtLine, Kind::gtkEntry}) {
        SnippetsDesktop each;
        each.start({snippet("Smile", QStringLiteral(";😀x"), QStringLiteral("smile"))});
        TargetField field(x, kind);
        ASSERT_TRUE(field.isReady());
        ASSERT_TRUE(xdotool({"type", "--delay", "30", "ab ;😀x"}));
        EXPECT_TRUE(field.waitForText(QStringLiteral("ab smile"))) << int(kind) << field.text().toStdString();
        ASSERT_TRUE(waitUntil([&] { return !each.runtime().isExpanding(); }));
    }
}

TEST_F(SnippetsOnDesktop, ThePickerInsertsIntoTheFieldThatKeptTheFocus)
{
    desk.start({snippet("Sign-off", ";sig", "Kind regards"), snippet("Address", ";adr", "1 Main St")});
    ASSERT_TRUE(Xclip::write(QStringLiteral("mine")));
    TargetField field(x, Kind::qtLine);
    ASSERT_TRUE(field.isReady());
    desk.runtime().triggerPrimaryAction();
    ASSERT_TRUE(waitUntil([&] { return desk.runtime().pickerController().isVisible(); }));
    ASSERT_TRUE(xdotool({"type", "--delay", "30", "main"}));
    ASSERT_TRUE(waitUntil([&] { return desk.runtime().store().searchQuery() == QStringLiteral("main"); }));

    // A loaded machine may keep the field from running for a while after the paste: it
    // fetches the clipboard only when it gets to the key.
    ::kill(field.processId(), SIGSTOP);
    const auto resume = qScopeGuard([&] { ::kill(field.processId(), SIGCONT); });
    ASSERT_TRUE(xdotool({"key", "Return"}));
    ASSERT_TRUE(waitUntil([&] { return desk.runtime().isExpanding(); }));
    // Far past the 0.22 s after which the user's clipboard would come back unfetched.
    (void)waitUntil([&] { return !desk.runtime().isExpanding(); }, 1000);
    ::kill(field.processId(), SIGCONT);
    EXPECT_TRUE(field.waitForText(QStringLiteral("1 Main St"))) << field.text().toStdString();
    ASSERT_TRUE(waitUntil([&] { return !desk.runtime().isExpanding(); }));
    EXPECT_EQ(Xclip::read(), QStringLiteral("mine"));
}

// An owner that hands its text over 100 bytes every 0.2 s (as over a slow remote
// connection; the whole would take 40 s, each piece well inside a read's step time-out),
// read by the clipboard history meanwhile: a
// snippet typed while it holds the clipboard says that the clipboard did not answer, and
// one typed after another program's copy is inserted, that copy coming back after it.
// Neither waits for the history's read of the slow copy, which has ten seconds: the
// prompt reads' 1.2 s are held by the slow-owner bench.
TEST_F(SnippetsOnDesktop, ASlowClipboardOwnerHoldsASnippetUpNoLongerThanItsBudget)
{
    const qint64 historyReadMs = ClipboardReadTerms::ofOneCopy().timeout.count();
    desk.start();
    desk.coordinator->runtime(ModuleID::clipboard).start(); // the history reads every copy
    TargetField field(x, Kind::qtLine);
    ASSERT_TRUE(field.isReady());
    QElapsedTimer clock;
    clock.start();
    field.setClock(&clock);
    qint64 triggeredAt = -1;
    QObject::connect(&desk.runtime(), &SnippetsModuleRuntime::isExpandingChanged, [&](bool expanding) {
        if (expanding)
            triggeredAt = clock.elapsed();
    });
    SoftWarningToastManager& toasts = desk.coordinator->toastManager();
    const QString silent = desk.coordinator->localization().string(QStringLiteral("module.snippets.clipboard_silent"));
    qint64 noticeAt = -1;
    QObject::connect(&toasts, &SoftWarningToastManager::currentMessageChanged, [&] {
        if (toasts.currentMessage() == silent)
            noticeAt = clock.elapsed();
    });

    const qint64 slowCopyAt = clock.elapsed(); // the history's read starts after this
    ClipSource slow(QStringLiteral("slow-incr:20000:100:200"));
    ASSERT_TRUE(slow.isReady());
    ASSERT_TRUE(slow.waitForAnswer(QStringLiteral("UTF8_STRING"))); // the history's read, piece by piece
    ASSERT_TRUE(xdotool({"type", "--delay", "30", " ;date"}));
    ASSERT_TRUE(waitUntil([&] { return noticeAt >= 0; }, test::patienceMs));
    ASSERT_GE(triggeredAt, 0);
    EXPECT_LT(noticeAt - slowCopyAt, historyReadMs) << "the snippet waited for the history's read";
    ASSERT_TRUE(waitUntil([&] { return !desk.runtime().isExpanding(); }));
    EXPECT_EQ(field.text(), QStringLiteral(" ;date")) << "nothing is typed over what the clipboard did not give";

    // The slow copy's transfer is still taken to its end, unread, for ten seconds.
    ASSERT_TRUE(Xclip::write(QStringLiteral("copied after the slow one")));
    triggeredAt = -1;
    ASSERT_TRUE(xdotool({"type", "--delay", "30", " ;date"}));
    const QString expanded = QStringLiteral(" ;date ") + today();
    ASSERT_TRUE(field.waitForText(expanded)) << field.text().toStdString();
    ASSERT_GE(triggeredAt, 0);
    EXPECT_LT(field.history().constLast().first - triggeredAt, historyReadMs / 2)
        << "the snippet waited for the slow copy's transfer";
    ASSERT_TRUE(waitUntil([&] { return !desk.runtime().isExpanding(); }));
    EXPECT_EQ(Xclip::read(), QStringLiteral("copied after the slow one"));
}

} // namespace
