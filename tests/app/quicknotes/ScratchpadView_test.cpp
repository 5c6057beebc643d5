// The scratchpad panel's content: dots and their keys, the editor bound to the selected
// page, the preview toggle, Copy All, the One Thing row and the counts.

#include "QuickNotesHarness.hpp"
#include "core/I18n/LocalizationManager.hpp"

#include "app/App/ClipboardCaptureGate.hpp"
#include "app/App/SoftWarningToastManager.hpp"
#include "app/Modules/QuickNotes/MarkdownPreviewContent.hpp"
#include "app/Modules/QuickNotes/NoteDotButton.hpp"
#include "app/Modules/QuickNotes/QuickNotesScratchpadView.hpp"
#include "app/Modules/QuickNotes/ScratchpadOneThingRow.hpp"
#include "app/UI/DesignSystem/PlainSymbolButton.hpp"
#include "app/UI/DesignSystem/QuietButton.hpp"
#include "app/UI/DesignSystem/QuietLabel.hpp"

#include <QLineEdit>
#include <QTextDocument>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

using namespace qm;
using namespace qm::test;

namespace {

// The fixture drives the real module through the harness and looks at the panel through view, a
// borrowed pointer that is null until open() has run. Each test therefore calls open() first, and
// one that closes and reopens the panel may have to fetch the view again.
struct Scratchpad : ::testing::Test {
    QuickNotesHarness h;
    QuickNotesScratchpadView* view = nullptr;

    // The result arrives in view and not as a return value, because the ASSERT macros need a
    // function that returns void.
    void open(QList<QuickNotePage> pages = {})
    {
        // An empty list writes nothing, so a plain open() shows the module on whatever the harness
        // starts with.
        if (!pages.isEmpty())
            h.storePages(pages);
        // The pages must be stored before started(), so that the module finds them when it starts;
        // only then does the primary action bring up the panel.
        h.started().triggerPrimaryAction();
        view = h.notes().scratchpad();
        ASSERT_NE(view, nullptr);
        ASSERT_TRUE(showActive(view->window()));
    }
    // Keys as the window system delivers them: to whatever has the focus.
    void typeIntoWindow(const QString& text) { test::typeIntoWindow(view->window()->windowHandle(), text); }
    // The key goes to the QWindow and not to a chosen widget, so shortcuts and focus take part as
    // they do for a user. That needs an active window, which open() asserts.
    void keyIntoWindow(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::keyClick(view->window()->windowHandle(), key, modifiers);
    }
};

// Selection sets the diameter and content sets the opacity, independently of each other. Dot 3 is
// not selected and so has 11, yet it is as opaque as the selected dot 0 because its page has text.
TEST_F(Scratchpad, DotsShowSelectionContentAndColour)
{
    QuickNotePage odd = QuickNotesHarness::page(3, "text", "Odd colour");
    // QColor by itself would read the short form as #aabbcc. The grey expected below shows that a
    // stored colour of three digits is not accepted.
    odd.colorHex = QStringLiteral("#abc");
    open({QuickNotesHarness::page(0, "a", "First"), QuickNotesHarness::page(1, " \n "), odd});
    const QList<NoteDotButton*>& dots = view->dots();
    // Three pages were stored, with a gap at index 2, and there are still seven dots.
    ASSERT_EQ(dots.size(), 7);
    struct Case {
        int dot;
        bool selected;
        double diameter;
        double opacity;
    };
    // Page 1 holds only spaces and a line break, which counts as blank for a dot: 0.42 and not
    // 0.95.
    for (const Case& c : std::vector<Case>{{0, true, 14, 0.95}, {1, false, 11, 0.42}, {3, false, 11, 0.95}}) {
        SCOPED_TRACE(c.dot);
        EXPECT_EQ(dots[c.dot]->isSelected(), c.selected);
        EXPECT_EQ(dots[c.dot]->dotDiameter(), c.diameter);
        EXPECT_EQ(dots[c.dot]->dotOpacity(), c.opacity);
    }
    EXPECT_EQ(dots[0]->toolTip(), "First");
    EXPECT_EQ(dots[0]->color(), QColor::fromRgb(0x11, 0x22, 0x33));
    EXPECT_EQ(dots[3]->color(), QColor::fromRgb(142, 142, 147)) << "a malformed colour is grey";
}

// The digits count from one and the indices from zero, so Ctrl+3 selects page 2.
TEST_F(Scratchpad, ControlDigitsSelectPagesAndTypingGoesToTheSelectedOne)
{
    open({QuickNotesHarness::page(0, "zero"), QuickNotesHarness::page(2, "two")});
    QSignalSpy selection(&h.store(), &QuickNotesStore::selectedDotIndexChanged);
    keyIntoWindow(Qt::Key_3, Qt::ControlModifier);
    EXPECT_EQ(h.store().selectedDotIndex(), 2);
    EXPECT_EQ(view->editor()->toPlainText(), "two");
    EXPECT_TRUE(view->dots()[2]->isSelected());
    // Choosing the page that is already selected must not emit the signal again, so the spy stays
    // at the one change from before.
    keyIntoWindow(Qt::Key_3, Qt::ControlModifier);
    EXPECT_EQ(selection.count(), 1) << "again: nothing";

    // Typing goes in at the cursor, so it has to stand at the end for "two" to become "two more".
    view->editor()->moveCursor(QTextCursor::End);
    typeIntoWindow(" more");
    EXPECT_EQ(h.store().pages()[2].content, "two more");
    // The page is changed while the typed text may still be waiting to be saved. Page 0 must keep
    // its own text, and the edit must still reach page 2 on disk.
    view->dots()[0]->click();
    EXPECT_EQ(view->editor()->toPlainText(), "zero");
    EXPECT_EQ(h.store().pages()[0].content, "zero");
    // Nothing flushes the store here, so the test waits for the automatic save.
    EXPECT_TRUE(waitUntil([&] { return h.storedContent(2) == "two more"; }));
}

TEST_F(Scratchpad, TheEditorKeepsTheTextAsTyped)
{
    open();
    EXPECT_EQ(view->editor()->placeholderText(), "Jot something down… (Markdown supported, auto-saved)");
    // QPlainTextEdit::toPlainText() turns a no-break space into an ordinary one. Finding U+00A0 in
    // the store shows that the content does not go through that conversion.
    view->editor()->insertPlainText(QStringLiteral("no\u00A0break\nsecond line"));
    EXPECT_EQ(h.store().currentPage().content, QStringLiteral("no\u00A0break\nsecond line"));
    // Shift+Return breaks the line inside the paragraph: stored as a plain line break too.
    view->editor()->moveCursor(QTextCursor::End);
    // Qt puts U+2028 into the document for this key, not a new paragraph, so the separator has to
    // be turned into \n on the way to the store.
    QTest::keyClick(view->editor(), Qt::Key_Return, Qt::ShiftModifier);
    QTest::keyClicks(view->editor(), "x");
    EXPECT_EQ(h.store().currentPage().content, QStringLiteral("no\u00A0break\nsecond line\nx"));
}

TEST_F(Scratchpad, TheFooterCountsWordsAndCharactersOfThePage)
{
    // Runs of spaces separate words only once, but every character counts: 2 spaces, 3 letters, 3
    // spaces, 3 letters, a space and the line break make 13.
    open({QuickNotesHarness::page(0, "  one   two \n", "Counted")});
    EXPECT_EQ(view->titleLabel()->text(), "Counted");
    EXPECT_EQ(view->statsLabel()->text(), "2 words · 13 chars");
    view->editor()->clear();
    EXPECT_EQ(view->statsLabel()->text(), "0 words · 0 chars");
}

// The steps form one chain, each starting from the page, text and language that the one before
// left behind, so they can't be reordered or run alone.
TEST_F(Scratchpad, TheCountsFollowEditsUndoPagesAndTheFileFromOneOpeningToTheNext)
{
    open({QuickNotesHarness::page(0, "one two"), QuickNotesHarness::page(1, "three")});
    // Closes the panel, runs meanwhile while it is hidden, and opens it again. The wait matters
    // because the primary action also closes a panel that is showing, and because the change has
    // to fall between two openings.
    const auto reopen = [&](const std::function<void()>& meanwhile) {
        h.notes().closeScratchpad();
        ASSERT_TRUE(waitUntil([&] { return !h.notes().panelController().panel()->isVisible(); }));
        meanwhile();
        h.notes().triggerPrimaryAction();
        // Taken afresh, so the later steps look at the view of this opening.
        view = h.notes().scratchpad();
        ASSERT_TRUE(showActive(view->window()));
    };
    struct Step {
        const char* name;
        std::function<void()> act;
        QString shown;
        QString counts;
    };
    const std::vector<Step> steps = {
        {"an edit",
         [&] {
             // Added at the end, " four" makes 3 words and 12 characters. The next step undoes
             // just this insertion and must bring the counts back to 2 and 7.
             view->editor()->moveCursor(QTextCursor::End);
             view->editor()->insertPlainText(QStringLiteral(" four"));
         },
         "one two four",
         "3 words · 12 chars"},
        {"its undo", [&] { keyIntoWindow(Qt::Key_Z, Qt::ControlModifier); }, "one two", "2 words · 7 chars"},
        {"another page", [&] { keyIntoWindow(Qt::Key_2, Qt::ControlModifier); }, "three", "1 word · 5 chars"},
        {"an opening", [&] { reopen([] {}); }, "three", "1 word · 5 chars"},
        {"an opening after the file changed",
         [&] {
             reopen([&] {
                 // Page 1 is still the selected one from the step before, so its new text is what
                 // the next opening must show. Its 5 + 1 + 3 + 1 + 4 characters give 14.
                 h.storePages({QuickNotesHarness::page(0, "one two"), QuickNotesHarness::page(1, "three and more")});
             });
         },
         "three and more", "3 words · 14 chars"},
        {"an opening after the language changed",
         [&] { reopen([&] { h.coordinator->localization().setLanguage(AppLanguage::de, false); }); }, "three and more",
         QStringLiteral("3 Wörter · 14 Zeichen")},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        step.act();
        // Text and counts are checked together, so counts left over from an earlier page or
        // opening are noticed even when the text is right.
        EXPECT_EQ(view->editorText(), step.shown);
        EXPECT_EQ(view->statsLabel()->text(), step.counts);
    }
    // The last step left the language at German, and the One Thing row must have followed it as
    // well as the footer.
    EXPECT_EQ(view->oneThingRow()->textLabel()->text(), QStringLiteral("Fokus für die Menüleiste festlegen …"));
    EXPECT_EQ(view->oneThingRow()->saveButton()->text(), QStringLiteral("Sichern"));
}

// Four leftovers are set up here: undo steps, a rendered preview, an open One Thing editor and its
// unsaved draft. The typed page text is the one thing that has to survive.
TEST_F(Scratchpad, ClosingEndsWhatOnlyThatOpeningHad)
{
    open({QuickNotesHarness::page(0, "# kept")});
    view->editor()->moveCursor(QTextCursor::End);
    typeIntoWindow(" typed");
    view->previewToggle()->click();
    view->previewToggle()->click(); // the preview of the page, no longer shown
    view->oneThingRow()->beginEditing();
    // Set but never saved, so closing has to drop it without touching the stored One Thing.
    view->oneThingRow()->field()->setText(QStringLiteral("a draft"));

    h.notes().closeScratchpad();
    ASSERT_TRUE(waitUntil([&] { return !h.notes().panelController().panel()->isVisible(); }));
    h.notes().triggerPrimaryAction();
    // The same view object serves both openings. Its state would otherwise carry over, so closing
    // or opening has to reset it.
    ASSERT_EQ(h.notes().scratchpad(), view);
    ASSERT_TRUE(showActive(view->window()));
    EXPECT_FALSE(view->oneThingRow()->isEditing()) << "the draft was not stored";
    EXPECT_TRUE(h.notes().oneThing().text.isEmpty());
    EXPECT_TRUE(view->preview()->text().isEmpty()) << "the hidden preview let go";
    EXPECT_FALSE(view->editor()->document()->isUndoAvailable()) << "undo steps are those of one opening";
    // The typed words were page content and outlive the closing, although the steps to undo them
    // do not.
    EXPECT_EQ(view->editorText(), "# kept typed");
    EXPECT_TRUE(view->editor()->hasFocus());
}

TEST_F(Scratchpad, TheTextsFollowTheUILanguageWhileItIsOpen)
{
    open({QuickNotesHarness::page(0, "one", "Counted")});
    EXPECT_EQ(view->statsLabel()->text(), "1 word · 3 chars");
    // No reopening takes place here; the change of language alone has to renew the texts of the
    // visible panel.
    h.coordinator->localization().setLanguage(AppLanguage::de, false);
    EXPECT_EQ(view->statsLabel()->text(), QStringLiteral("1 Wort · 3 Zeichen"));
    EXPECT_EQ(view->editor()->placeholderText(),
              QStringLiteral("Etwas notieren … (Markdown möglich, wird automatisch gesichert)"));
    // A right-to-left language must also turn the layout round, not just replace the texts.
    h.coordinator->localization().setLanguage(AppLanguage::ar, false);
    EXPECT_EQ(view->layoutDirection(), Qt::RightToLeft);
}

TEST_F(Scratchpad, ThePreviewToggleSwitchesModeAndItIsKeptForTheNextOpening)
{
    open({QuickNotesHarness::page(0, "# Plan")});
    EXPECT_EQ(view->previewToggle()->symbolName(), "eye");
    EXPECT_EQ(view->previewToggle()->toolTip(), "Markdown Preview");
    EXPECT_EQ(view->previewToggle()->style().variant, QuietButtonStyle::Variant::ghost);
    // Symbol and tooltip name what the next click does: "pencil" and "Edit Note" while the preview
    // is showing, "eye" while the editor is.
    view->previewToggle()->click();
    EXPECT_TRUE(view->showsPreview());
    EXPECT_EQ(view->previewToggle()->symbolName(), "pencil");
    EXPECT_EQ(view->previewToggle()->toolTip(), "Edit Note");
    EXPECT_EQ(view->previewToggle()->style().variant, QuietButtonStyle::Variant::subtle);
    EXPECT_EQ(view->preview()->text(), "# Plan");

    // The panel is open, so the primary action closes it; the same call after the wait opens it
    // again.
    h.notes().triggerPrimaryAction();
    ASSERT_TRUE(waitUntil([&] { return !h.notes().panelController().panel()->isVisible(); }));
    h.notes().triggerPrimaryAction();
    view = h.notes().scratchpad();
    EXPECT_TRUE(view->showsPreview());
    // Page 1 was never stored and is blank. The preview must follow the selection and not keep the
    // text of page 0.
    view->dots()[1]->click();
    EXPECT_TRUE(view->preview()->showsEmptyState()) << "another page, blank";
}

// Copy All asks only whether the page has any characters. Three spaces enable it, although a dot
// treats such a page as blank.
TEST_F(Scratchpad, CopyAllCopiesThePageUnlessItIsEmptyAndTheHistoryMayRecordIt)
{
    open({QuickNotesHarness::page(0, ""), QuickNotesHarness::page(1, "   ")});
    EXPECT_FALSE(view->copyAllButton()->isEnabled());
    view->dots()[1]->click();
    ASSERT_TRUE(view->copyAllButton()->isEnabled()) << "spaces are something to copy";
    view->copyAllButton()->click();
    // The spaces arrive untrimmed, just as the page holds them.
    EXPECT_EQ(h.clipboard->writtenTexts(), QStringList{"   "});
    EXPECT_EQ(h.coordinator->toastManager().currentMessage(), std::optional<QString>("Copied to Clipboard"));
    // The capture gate must not be suppressing after the copy, or the clipboard history would pass
    // over this text.
    EXPECT_FALSE(h.coordinator->clipboardCaptureGate().isSuppressing());
}

TEST_F(Scratchpad, TheOneThingRowEditsWithTheFocusInItsField)
{
    open();
    ScratchpadOneThingRow* row = view->oneThingRow();
    EXPECT_EQ(row->textLabel()->text(), "Set menu bar focus…");
    EXPECT_EQ(row->textLabel()->currentColor(), QuietAppearance::tertiary(row->palette()));

    // A click on the display part starts the editing and has to move the focus too, since the keys
    // that follow are sent to the window and not to the field.
    QTest::mouseClick(row->display(), Qt::LeftButton);
    ASSERT_TRUE(row->isEditing());
    EXPECT_EQ(row->field()->placeholderText(), "Menu bar One Thing focus…");
    EXPECT_TRUE(row->field()->hasFocus());
    typeIntoWindow("  Ship it ");
    EXPECT_TRUE(h.notes().oneThing().text.isEmpty()) << "typing alone stores nothing";
    // Return stores the draft without its outer spaces, so "  Ship it " becomes "Ship it", and
    // ends the editing.
    keyIntoWindow(Qt::Key_Return);
    EXPECT_FALSE(row->isEditing());
    EXPECT_EQ(h.notes().oneThing().text, "Ship it");
    EXPECT_EQ(row->textLabel()->text(), "Ship it");
    // The tray item depends on the stored text: it is there once a text is saved and gone again
    // after the empty save at the end.
    EXPECT_NE(h.notes().trayItem(), nullptr);

    row->completionButton()->click();
    EXPECT_TRUE(h.notes().oneThing().isCompleted);
    EXPECT_EQ(row->completionButton()->symbolName(), "checkmark.circle.fill");
    EXPECT_TRUE(row->textLabel()->font().strikeOut());

    // Saving a new text clears the mark; saving nothing takes the tray icon away.
    row->beginEditing();
    // The One Thing is still marked completed at this point, which is what makes the cleared mark
    // below a real change.
    row->field()->setText("Next");
    row->saveButton()->click();
    EXPECT_FALSE(h.notes().oneThing().isCompleted);
    row->beginEditing();
    row->field()->clear();
    row->saveButton()->click();
    EXPECT_EQ(h.notes().trayItem(), nullptr);
}

} // namespace
