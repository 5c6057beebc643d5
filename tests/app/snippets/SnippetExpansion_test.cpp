/*
 * Follows a snippet from its typed trigger or manual pick to the moment the user's clipboard is
 * back, all on the coordinator harness's fakes. A test that needs its own snippets sets them
 * before started(), then types through the fake tap or calls insertSnippetManually, and waits for
 * expansionDone before it reads the logs of writes and posted keys. A full loan shows as two
 * writes, the snippet's text and then the user's contents, around one posted paste. Which
 * selection is lent depends on the paste chord the fake poster reports for the focused window.
 */
#include "SnippetsHarness.hpp"

#include "app/App/ClipboardCaptureGate.hpp"
#include "app/App/FloatingPanelController.hpp"
#include "app/App/SoftWarningToastManager.hpp"
#include "app/Modules/Clipboard/ClipboardModuleRuntime.hpp"

#include <QElapsedTimer>
#include <QTimer>
#include <optional>

namespace qm {
namespace {

using test::makeSnippet;
using test::SnippetsTest;
using test::waitUntil;

TEST_F(SnippetsTest, TheClipboardTokenTakesTheUsersTextAndAnEmptyClipboardIsLeftEmpty)
{
    snippets = {makeSnippet("Quote", ";q", "> {{clipboard}}")};
    started();
    // setContents plays a copy made by another application and does not show up in writes(), so
    // writes().at(0) further down is the snippet's own text.
    h.clipboard->setContents(ClipboardContents::ofText(QStringLiteral("copied words")));
    h.keyboardTap->typeEach(QStringLiteral(" ;q"));
    ASSERT_TRUE(expansionDone());
    EXPECT_EQ(h.clipboard->writes().at(0).text(), QStringLiteral("> copied words"));

    h.clipboard->setContents(ClipboardContents{});
    h.keyboardTap->typeEach(QStringLiteral(" ;q"));
    ASSERT_TRUE(expansionDone());
    // Giving back an empty clipboard is itself a write, of empty contents. Without it the
    // snippet's text would stay behind for the user's next paste.
    EXPECT_EQ(h.clipboard->writes().last(), ClipboardContents{});
    EXPECT_TRUE(h.clipboard->contents().isEmpty());
}

TEST_F(SnippetsTest, ACopyMadeDuringTheRestoreDelayStays)
{
    SnippetsModuleRuntime& rt = started();
    h.clipboard->setContents(ClipboardContents::ofText(QStringLiteral("old")));
    // The fixture's list is left empty here, so the default snippets are loaded, and ;time is one
    // of them.
    h.keyboardTap->typeEach(QStringLiteral(" ;time"));
    // The posted paste marks the moment when the snippet's text is lent and the restore is still
    // to come. The newer copy has to land between the two.
    ASSERT_TRUE(waitUntil([&] { return h.eventPoster->posted().contains(QStringLiteral("paste")); }));
    h.clipboard->setContents(ClipboardContents::ofText(QStringLiteral("newer copy")));
    ASSERT_TRUE(expansionDone());
    EXPECT_EQ(h.clipboard->contents().text(), QStringLiteral("newer copy"));
    // The single write is the snippet's text. A second one would be the restore, and it would have
    // replaced the newer copy.
    EXPECT_EQ(h.clipboard->writes().size(), 1);
    // With no restore made, no suppression may stay armed, or the history would skip a copy that
    // is really the user's.
    EXPECT_FALSE(h.coordinator->clipboardCaptureGate().isSuppressing());
    (void)rt;
}

// An X application fetches a paste when it gets to the key; until then the snippet's
// text has to stay on the clipboard. The user's text comes back as the paste is fetched,
// or at the deadline when it never is.
TEST_F(SnippetsTest, TheUsersClipboardWaitsForTheApplicationToFetchThePaste)
{
    snippets = {makeSnippet("Addr", ";adr", "1 Main St")};
    SnippetsModuleRuntime& rt = started();
    struct Case {
        const char* name;
        std::optional<int> fetchAfterMs; // none: the application never fetches it
        // A lower bound only, counted from the paste: the user's text may come back later than
        // this on a slow machine, but not sooner.
        qint64 restoredFromMs;
    };
    const QList<Case> cases = {
        {"fetched late", 600, 600},
        {"never fetched", std::nullopt, SelectionLoan::fetchDeadlineMs},
    };
    for (const Case& c : cases) {
        h.clipboard->setContents(ClipboardContents::ofText(QStringLiteral("mine")));
        QElapsedTimer sincePaste;
        std::optional<QString> fetched;
        std::optional<QString> afterFetch;
        // The clock starts as the paste is posted, so the delay before the key does not count
        // towards the time of the loan. The callback refers to the locals of this pass, which is
        // why the pass waits for the whole expansion before it ends.
        h.eventPoster->onPaste = [&] {
            sincePaste.start();
            if (c.fetchAfterMs) {
                // The clipboard fake is the timer's context object, so Qt drops the callback if
                // the fake is destroyed first.
                QTimer::singleShot(*c.fetchAfterMs, h.clipboard, [&] {
                    // Read before serve(), this is what the application receives: 600 ms after the
                    // key it still has to be the snippet's text, not the user's.
                    fetched = h.clipboard->contents().text();
                    h.clipboard->serve();
                    // Heard after the fetch's notice, before any timer of the loan.
                    QMetaObject::invokeMethod(
                        h.clipboard, [&] { afterFetch = h.clipboard->contents().text(); }, Qt::QueuedConnection);
                });
            }
        };
        rt.insertSnippetManually(snippets[0]);
        ASSERT_TRUE(expansionDone()) << c.name;
        EXPECT_GE(sincePaste.elapsed(), c.restoredFromMs) << c.name;
        if (c.fetchAfterMs) {
            // Both optionals stay empty if the timer never fired, so these comparisons also fail
            // when the loan ended before the fetch.
            EXPECT_EQ(fetched, QStringLiteral("1 Main St")) << c.name;
            EXPECT_EQ(afterFetch, QStringLiteral("mine")) << c.name << ": given back once fetched";
        }
        EXPECT_EQ(h.clipboard->contents().text(), QStringLiteral("mine")) << c.name;
    }
}

TEST_F(SnippetsTest, AClipboardThatCannotBeCopiedIsNeverWrittenOver)
{
    SnippetsModuleRuntime& rt = started();
    struct Case {
        const char* name;
        std::function<void()> prepare;
    };
    ClipboardContents secret = ClipboardContents::ofText(QStringLiteral("hunter2"));
    // The hint is one more format beside the text. The text could be read without trouble; it is
    // the hint that makes the copy one not to be lent over.
    secret.add(ClipboardContents::passwordManagerHint, QByteArrayLiteral("secret"));
    // Both cases run on one runtime and one clipboard, so the second first lifts the read error
    // that the first has set; otherwise it would test the failing read again.
    const QList<Case> cases = {
        {"an owner that does not answer", [&] { h.clipboard->failReads(ClipboardReadError::timedOut); }},
        {"a password manager's secret",
         [&] {
             h.clipboard->failReads(std::nullopt);
             h.clipboard->setContents(secret);
         }},
    };
    for (const Case& c : cases) {
        c.prepare();
        h.keyboardTap->typeEach(QStringLiteral(" ;date"));
        ASSERT_TRUE(expansionDone()) << c.name;
        // Not even the BackSpaces go out. The clipboard has to be read before the trigger is
        // deleted, so a refused expansion leaves the typed ;date in the document.
        EXPECT_TRUE(h.eventPoster->posted().isEmpty()) << c.name;
        EXPECT_TRUE(h.clipboard->writes().isEmpty()) << c.name;
        EXPECT_TRUE(h.coordinator->toastManager().currentMessage()) << c.name;
        EXPECT_TRUE(h.coordinator->toastManager().isWarning()) << c.name;
    }
    // The comparison takes in the whole contents, hint included, not just the text.
    EXPECT_EQ(h.clipboard->contents(), secret);
    (void)rt;
}

TEST_F(SnippetsTest, AnInsertionDuringAnExpansionWaitsAndTheUsersClipboardComesBack)
{
    snippets = {makeSnippet("Sign", ";sig", "Regards"), makeSnippet("Addr", ";adr", "1 Main St")};
    SnippetsModuleRuntime& rt = started();
    h.clipboard->setContents(ClipboardContents::ofText(QStringLiteral("original")));
    h.keyboardTap->typeEach(QStringLiteral(" ;sig"));
    // Seen from here, the clipboard holds "Regards" and not the user's text, which is the state
    // the second insertion must not mistake for the user's.
    ASSERT_TRUE(waitUntil([&] { return h.eventPoster->posted().contains(QStringLiteral("paste")); }));
    // The picker's row is chosen while the first expansion's text is on the clipboard.
    rt.insertSnippetManually(snippets[1]);
    // isExpanding() stays true until the waiting insertion is finished as well, so one wait covers
    // both loans and both restores.
    ASSERT_TRUE(expansionDone(3000));
    // Four BackSpaces delete ";sig". The picked snippet has no typed trigger, so its paste stands
    // alone.
    EXPECT_EQ(h.eventPoster->posted(), (QStringList{"backspace×4", "paste", "paste"}));
    QStringList texts;
    for (const ClipboardContents& written : h.clipboard->writes()) {
        texts << written.text().value_or(QString());
    }
    // The "original" in second place shows that the first loan ends before the second begins. Had
    // the second saved the clipboard any earlier, it would have kept "Regards" and given that back
    // at the end.
    EXPECT_EQ(texts, (QStringList{"Regards", "original", "1 Main St", "original"}));
    EXPECT_EQ(h.clipboard->contents().text(), QStringLiteral("original"));
}

// Ctrl+V in a terminal is quoted insert: a typed or picked snippet goes in with the
// terminal's own chord. xterm's Shift+Insert pastes PRIMARY, which is lent and given back;
// the clipboard is then left alone and its text still fills "{{clipboard}}".
TEST_F(SnippetsTest, InATerminalTheTextGoesInWithTheTerminalsPasteChord)
{
    snippets = {makeSnippet("Quote", ";q", "> {{clipboard}}")};
    SnippetsModuleRuntime& rt = started();
    h.clipboard->setContents(ClipboardContents::ofText(QStringLiteral("copied words")));
    h.primarySelection->setContents(ClipboardContents::ofText(QStringLiteral("selected words")));
    const PasteChord vte{PasteChord::Keys::controlShiftV, ClipboardSelection::clipboard};
    const PasteChord xterm{PasteChord::Keys::shiftInsert, ClipboardSelection::primary};
    struct Case {
        const char* name;
        PasteChord chord;
        bool typed;
        // The three lists hold what this case alone adds to the logs. In a lent selection that is
        // the text pasted and then the user's own; the other selection gets no write at all.
        QStringList posted;
        QStringList clipboardWrites;
        QStringList primaryWrites;
    };
    // The typed cases delete the two characters of ";q" first, while the picked ones have nothing
    // to delete. For xterm the pasted text still says "copied words": the token reads the
    // clipboard, though PRIMARY is the one lent.
    const QList<Case> cases = {
        {"VTE, typed", vte, true, {"backspace×2", "paste ctrl+shift+v"}, {"> copied words", "copied words"}, {}},
        {"VTE, picked", vte, false, {"paste ctrl+shift+v"}, {"> copied words", "copied words"}, {}},
        {"xterm, typed", xterm, true, {"backspace×2", "paste shift+insert"}, {}, {"> copied words", "selected words"}},
        {"xterm, picked", xterm, false, {"paste shift+insert"}, {}, {"> copied words", "selected words"}},
    };
    // The fakes' logs grow from case to case, so only the writes after a noted length are turned
    // into texts. Contents without a text show as an empty string.
    auto textsSince = [](const FakeClipboard& selection, qsizetype from) {
        QStringList texts;
        for (const ClipboardContents& written : selection.writes().mid(from)) {
            texts << written.text().value_or(QString());
        }
        return texts;
    };
    for (const Case& c : cases) {
        // The chord belongs to the focused window, so it has to be in place before the expansion
        // starts.
        h.eventPoster->focusedChord = c.chord;
        const qsizetype posted = h.eventPoster->posted().size();
        const qsizetype clipboardWrites = h.clipboard->writes().size();
        const qsizetype primaryWrites = h.primarySelection->writes().size();
        if (c.typed) {
            h.keyboardTap->typeEach(QStringLiteral(" ;q"));
        } else {
            rt.insertSnippetManually(snippets[0]);
        }
        // expansionDone() alone would pass at once if nothing had started. A newly posted key
        // shows that this case's expansion is really under way.
        ASSERT_TRUE(waitUntil([&] { return h.eventPoster->posted().size() > posted; })) << c.name;
        ASSERT_TRUE(expansionDone()) << c.name;
        EXPECT_EQ(h.eventPoster->posted().mid(posted), c.posted) << c.name;
        EXPECT_EQ(textsSince(*h.clipboard, clipboardWrites), c.clipboardWrites) << c.name;
        EXPECT_EQ(textsSince(*h.primarySelection, primaryWrites), c.primaryWrites) << c.name;
        EXPECT_EQ(h.clipboard->contents().text(), QStringLiteral("copied words")) << c.name;
        EXPECT_EQ(h.primarySelection->contents().text(), QStringLiteral("selected words")) << c.name;
    }
}

// A copy of many large formats (an office program's, an image editor's) is read only as
// far as the copy given back keeps it, through either selection: its text comes back, with
// no more data than the loan may hold.
TEST_F(SnippetsTest, ALargeCopyOfManyFormatsComesBackWithItsTextWithinTheBound)
{
    started();
    // The cast holds because the id names the clipboard's runtime; another id here would make it
    // undefined behaviour.
    auto& history = static_cast<ClipboardModuleRuntime&>(h.coordinator->runtime(ModuleID::clipboard));
    const QByteArray format(30 * 1024 * 1024, 'x'); // one buffer behind every format
    ClipboardContents large = ClipboardContents::ofText(QStringLiteral("the user's copy"));
    // Twelve formats of 30 MiB come to 360 MiB in name, but QByteArray shares its buffer between
    // copies, so the test itself needs far less memory.
    for (int i = 0; i < 12; ++i) {
        large.add(QStringLiteral("application/x-format-%1").arg(i), format);
    }
    const PasteChord ctrlV{};
    const PasteChord xterm{PasteChord::Keys::shiftInsert, ClipboardSelection::primary};
    struct Case {
        const char* name;
        PasteChord chord;
        bool fromHistory; // else a typed snippet
    };
    const Case cases[] = {
        {"a snippet pasted with Ctrl+V", ctrlV, false},
        {"a snippet pasted into xterm", xterm, false},
        {"a history entry pasted into xterm", xterm, true},
    };
    ClipboardItem entry;
    entry.id = QUuid::createUuid();
    entry.kind = ClipboardItemKind::text;
    entry.textContent = QStringLiteral("entry");
    for (const Case& c : cases) {
        // The chord decides which fake is lent, and the writes counted and checked below are those
        // of this one selection.
        FakeClipboard& lent = c.chord.selection == ClipboardSelection::primary ? *h.primarySelection : *h.clipboard;
        lent.setContents(large);
        const qsizetype writes = lent.writes().size();
        h.eventPoster->focusedChord = c.chord;
        // Serving inside the paste plays an application that fetches at once, so the loan need not
        // run to its deadline.
        h.eventPoster->onPaste = [&lent] { lent.serve(); };
        if (c.fromHistory) {
            history.paste(entry, false);
        } else {
            h.keyboardTap->typeEach(QStringLiteral(" ;date"));
        }
        // Two writes make a whole loan, the lent text and the copy given back. expansionDone()
        // asks only the snippet runtime, so it is this wait that tells when a history paste is
        // through.
        ASSERT_TRUE(waitUntil([&] { return lent.writes().size() == writes + 2; })) << c.name;
        ASSERT_TRUE(expansionDone()) << c.name;
        const ClipboardContents& back = lent.writes().last();
        qsizetype kept = 0;
        for (const QByteArray& data : back.data) {
            kept += data.size();
        }
        EXPECT_EQ(back.text(), QStringLiteral("the user's copy")) << c.name;
        // The first format fits and has to survive: a restore of the bare text would also pass the
        // two upper bounds below.
        EXPECT_TRUE(back.data.contains(QStringLiteral("application/x-format-0"))) << c.name;
        EXPECT_LE(kept, SelectionLoan::keptBytesLimit) << c.name;
        EXPECT_LE(back.types.size(), SelectionLoan::keptTypesLimit) << c.name;
    }
}

// A format as large as one type may be (exactly 32 MiB) comes back whole with the text
// beside it, through either selection; the bound in all still holds for what follows it.
TEST_F(SnippetsTest, AFormatAsLargeAsATypeMayBeComesBackWithItsText)
{
    started();
    constexpr qsizetype whole = SelectionLoan::typeLimit;
    const PasteChord ctrlV{};
    const PasteChord xterm{PasteChord::Keys::shiftInsert, ClipboardSelection::primary};
    struct Case {
        const char* name;
        PasteChord chord;
        QList<qsizetype> formats;
        QList<bool> back; // each format's data given back
    };
    // With 32 MiB = 33554432 bytes, {whole, 1} fills the bound, so the single byte after it is
    // dropped. In {whole + 1, 10} the first format, 33554433 bytes, is too large for one type and
    // is left out, yet the 10 bytes after it are kept: one refused format does not end the copy.
    const Case cases[] = {
        {"exactly 32 MiB beside a text", ctrlV, {whole}, {true}},
        {"exactly 32 MiB beside a text, into xterm", xterm, {whole}, {true}},
        {"a second format past the bound in all", ctrlV, {whole, 1}, {true, false}},
        {"one over 32 MiB, then a small one", ctrlV, {whole + 1, 10}, {false, true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeClipboard& lent = c.chord.selection == ClipboardSelection::primary ? *h.primarySelection : *h.clipboard;
        ClipboardContents copy = ClipboardContents::ofText(QStringLiteral("user text"));
        // The index is part of the type's name, and the loop at the end builds the same names to
        // find each format again.
        for (qsizetype i = 0; i < c.formats.size(); ++i) {
            copy.add(QStringLiteral("application/x-format-%1").arg(i), QByteArray(c.formats[i], 'x'));
        }
        lent.setContents(copy);
        const qsizetype writes = lent.writes().size();
        h.eventPoster->focusedChord = c.chord;
        h.eventPoster->onPaste = [&lent] { lent.serve(); };
        h.keyboardTap->typeEach(QStringLiteral(" ;date"));
        ASSERT_TRUE(waitUntil([&] { return lent.writes().size() == writes + 2; }));
        ASSERT_TRUE(expansionDone());
        const ClipboardContents& back = lent.writes().last();
        EXPECT_EQ(back.text(), QStringLiteral("user text"));
        for (qsizetype i = 0; i < c.formats.size(); ++i) {
            const QString type = QStringLiteral("application/x-format-%1").arg(i);
            // A type that is missing yields an empty array, so 0 means its data was not given
            // back. A format cut short would fail too: it comes back at its full size or not at
            // all.
            EXPECT_EQ(back.data.value(type).size(), c.back[i] ? c.formats[i] : 0) << qPrintable(type);
        }
    }
}

// The history's paste and a snippet share one loan of PRIMARY: a snippet typed while the
// entry is still lent never takes the entry for what the user had selected.
TEST_F(SnippetsTest, ASnippetRightAfterAnEntryPastedIntoXtermGivesTheUsersSelectionBack)
{
    started();
    auto& history = static_cast<ClipboardModuleRuntime&>(h.coordinator->runtime(ModuleID::clipboard));
    h.eventPoster->focusedChord = {PasteChord::Keys::shiftInsert, ClipboardSelection::primary};
    h.primarySelection->setContents(ClipboardContents::ofText(QStringLiteral("selected words")));
    ClipboardItem entry;
    entry.id = QUuid::createUuid();
    entry.kind = ClipboardItemKind::text;
    entry.textContent = QStringLiteral("entry");
    history.paste(entry, false);
    // The entry's text on PRIMARY shows that the history's loan is running, and the snippet has to
    // be typed before that loan ends.
    ASSERT_TRUE(waitUntil([&] { return h.primarySelection->contents().text() == QStringLiteral("entry"); }));
    h.keyboardTap->typeEach(QStringLiteral(" ;date"));
    // A run of BackSpaces is logged as one entry, so three entries are the history's paste, the
    // deleted trigger and the snippet's paste.
    ASSERT_TRUE(waitUntil([&] { return h.eventPoster->posted().size() == 3; }));
    ASSERT_TRUE(expansionDone());
    EXPECT_EQ(h.eventPoster->posted(), (QStringList{"paste shift+insert", "backspace×5", "paste shift+insert"}));
    EXPECT_EQ(h.primarySelection->contents().text(), QStringLiteral("selected words"));
}

TEST_F(SnippetsTest, AManualInsertionPastesAfterThePickerHasGone)
{
    snippets = {makeSnippet("Sign", ";sig", "Regards {{clipboard}}")};
    SnippetsModuleRuntime& rt = started();
    h.clipboard->setContents(ClipboardContents::ofText(QStringLiteral("Ann")));
    rt.triggerPrimaryAction();
    ASSERT_TRUE(rt.pickerController().isVisible());
    // Counted with the picker already open, so that only a read made for the insertion itself ends
    // the wait below.
    const int reads = h.clipboard->readCount();
    rt.insertSnippetManually(snippets[0]);
    EXPECT_FALSE(rt.pickerController().isVisible());
    EXPECT_TRUE(rt.isExpanding());
    // The clipboard is read at once; the paste waits for the focus to come back.
    ASSERT_TRUE(waitUntil([&] { return h.clipboard->readCount() > reads; }));
    // One more turn of the event loop lets a paste that was sent too early show up before the
    // check.
    QCoreApplication::processEvents();
    EXPECT_TRUE(h.eventPoster->posted().isEmpty());
    ASSERT_TRUE(expansionDone());
    EXPECT_EQ(h.eventPoster->posted(), QStringList{"paste"});
    EXPECT_EQ(h.clipboard->writes().at(0).text(), QStringLiteral("Regards Ann"));
    EXPECT_EQ(h.clipboard->contents().text(), QStringLiteral("Ann"));
}

TEST_F(SnippetsTest, WithoutAccessibilityAManualInsertionOnlyCopies)
{
    // The permission and the snippets are read while the coordinator is built, so both are set
    // before started().
    accessibility = false;
    snippets = {makeSnippet("Sign", ";sig", "Regards {{clipboard}}")};
    SnippetsModuleRuntime& rt = started();
    h.clipboard->setContents(ClipboardContents::ofText(QStringLiteral("Ann")));
    rt.refreshClipboardText();
    ASSERT_TRUE(waitUntil([&] { return rt.clipboardText() == QStringLiteral("Ann"); }));
    // The runtime's stored text now says "Ann" while the clipboard says "Bob". Only with the two
    // apart can the result show which one fills the token.
    h.clipboard->setContents(ClipboardContents::ofText(QStringLiteral("Bob")));
    rt.insertSnippetManually(snippets[0]);
    EXPECT_FALSE(rt.isExpanding());
    // The result is waited for although isExpanding() is false: this path reads the clipboard
    // without an expansion running.
    EXPECT_TRUE(waitUntil([&] { return h.clipboard->contents().text() == QStringLiteral("Regards Bob"); }))
        << "the clipboard's text of the moment, not the one read before: "
        << h.clipboard->contents().text().value_or(QString()).toStdString();
    EXPECT_TRUE(h.eventPoster->posted().isEmpty());
    // This copy is the user's to keep and paste by hand, so it lacks the mark that keeps lent text
    // out of clipboard histories.
    EXPECT_FALSE(h.clipboard->contents().isConcealed());
    EXPECT_EQ(h.coordinator->toastManager().currentMessage(), QStringLiteral("Copied to Clipboard"));
}

} // namespace
} // namespace qm
