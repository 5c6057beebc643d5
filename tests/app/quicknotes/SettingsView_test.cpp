// The settings page: the One Thing card and the rows of the seven pages; and every field
// of the module keeps within what its stored text may hold.

#include "QuickNotesHarness.hpp"
#include "support/PastedPastLimit.hpp"
#include "support/ToastsShown.hpp"

#include "app/App/SoftWarningToastManager.hpp"
#include "app/App/TextEntryLimit.hpp"
#include "app/Modules/QuickNotes/NoteColorDot.hpp"
#include "app/Modules/QuickNotes/OneThingPill.hpp"
#include "app/Modules/QuickNotes/QuickNotesScratchpadView.hpp"
#include "app/Modules/QuickNotes/QuickNotesSettingsView.hpp"
#include "app/Modules/QuickNotes/ScratchpadOneThingRow.hpp"
#include "app/UI/DesignSystem/PlainSymbolButton.hpp"
#include "app/UI/DesignSystem/QuietButton.hpp"
#include "app/UI/DesignSystem/QuietLabel.hpp"
#include "core/Storage/TextLimits.hpp"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <gtest/gtest.h>

using namespace qm;
using namespace qm::test;

namespace {

// The page is declared after the harness and so is destroyed before it, while the module it shows
// is still alive.
struct SettingsPage : ::testing::Test {
    QuickNotesHarness h;
    std::unique_ptr<QuickNotesSettingsView> page;

    // Stored pages have to be on disk before started(), as the module reads them when it starts.
    // An empty list leaves a fresh install.
    void show(QList<QuickNotePage> pages = {})
    {
        if (!pages.isEmpty())
            h.storePages(pages);
        h.started();
        // The factory hands over a pointer to a base type. release() gives up that ownership and
        // page takes it on under the concrete type, whose accessors the tests need.
        page.reset(static_cast<QuickNotesSettingsView*>(h.notes().makeSettingsView().release()));
        page->show();
    }
};

TEST_F(SettingsPage, TheOneThingFieldSetsClearsAndFollowsTheStoredText)
{
    show();
    EXPECT_TRUE(page->oneThingField()->text().isEmpty());
    EXPECT_EQ(page->oneThingField()->placeholderText(), "What is your one focus right now?");
    EXPECT_EQ(page->completionButton()->symbolName(), "circle");
    // isVisibleTo() asks whether the button would show if the page did, so the answer does not
    // depend on the state of the window.
    EXPECT_FALSE(page->clearButton()->isVisibleTo(page.get()));

    QTest::keyClicks(page->oneThingField(), "  Focus  ");
    QTest::keyClick(page->oneThingField(), Qt::Key_Return);
    // Submitting trims the outer spaces, as the row in the scratchpad does.
    EXPECT_EQ(h.notes().oneThing().text, "Focus");
    EXPECT_TRUE(page->clearButton()->isVisibleTo(page.get()));
    ASSERT_NE(h.notes().trayItem(), nullptr);

    page->completionButton()->click();
    EXPECT_EQ(page->completionButton()->symbolName(), "checkmark.circle.fill");

    // Typed but not submitted: a completion elsewhere keeps it, a new text replaces it.
    page->oneThingField()->setText("half typed");
    h.notes().toggleOneThingCompleted();
    EXPECT_EQ(page->oneThingField()->text(), "half typed");
    h.notes().updateOneThingText("From the popover");
    EXPECT_EQ(page->oneThingField()->text(), "From the popover");

    // Update submits the text already stored, and Clear then has to empty the field, the file and
    // the tray together.
    page->updateButton()->click();
    page->clearButton()->click();
    EXPECT_TRUE(page->oneThingField()->text().isEmpty());
    EXPECT_EQ(h.onDisk().loadOneThing().text, "");
    EXPECT_EQ(h.notes().trayItem(), nullptr);
    EXPECT_FALSE(page->clearButton()->isVisibleTo(page.get()));
}

// One page is full, one was never stored and one holds only spaces, so the rows show how each kind
// is counted and which of them can be cleared.
TEST_F(SettingsPage, PageRowsRenameCountOpenAndEmpty)
{
    show({QuickNotesHarness::page(0, "one two three", "Work"), QuickNotesHarness::page(2, "   ", "Spaces")});
    const auto& rows = page->pageRows();
    ASSERT_EQ(rows.size(), 7);
    EXPECT_EQ(rows[0].title->text(), "Work");
    EXPECT_EQ(rows[1].title->placeholderText(), "Note 2");
    EXPECT_EQ(rows[0].words->text(), "3 words");
    EXPECT_EQ(rows[0].color->color(), QColor::fromRgb(0x11, 0x22, 0x33));
    EXPECT_FALSE(rows[1].clear->isEnabled()) << "empty";
    EXPECT_TRUE(rows[2].clear->isEnabled()) << "spaces are content";

    // Selecting everything first makes the typed title replace whatever the field held.
    QTest::keyClick(rows[1].title, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(rows[1].title, "Home");
    EXPECT_EQ(h.store().pages()[1].title, "Home");
    // A rename is saved after a delay, so the file is polled. Clearing further down is checked
    // without any wait.
    EXPECT_TRUE(waitUntil([&] { return h.onDisk().loadQuickNotes()[1].title == "Home"; }));

    // Content typed elsewhere is counted here at once.
    h.store().updateContent("a b", 0);
    EXPECT_EQ(rows[0].words->text(), "2 words");

    rows[0].clear->click();
    EXPECT_EQ(h.storedContent(0), "") << "written at once";
    EXPECT_EQ(rows[0].words->text(), "0 words");
    EXPECT_FALSE(rows[0].clear->isEnabled());

    // Open selects the row's page as it shows the panel. Pressed again for the same page it hides
    // the panel, but the selection stays at 2 for the general button below.
    rows[2].open->click();
    EXPECT_TRUE(h.notes().isScratchpadVisible());
    EXPECT_EQ(h.store().selectedDotIndex(), 2);
    rows[2].open->click();
    EXPECT_FALSE(h.notes().isScratchpadVisible()) << "open again closes";

    page->openScratchpadButton()->click();
    EXPECT_TRUE(h.notes().isScratchpadVisible());
    EXPECT_EQ(h.store().selectedDotIndex(), 2);
}

TEST_F(SettingsPage, AFreshInstallCountsEveryEmptyPage)
{
    // With nothing stored there are still seven rows, and each has to show its count from the
    // start, before any edit has triggered an update.
    show();
    const auto& rows = page->pageRows();
    ASSERT_EQ(rows.size(), 7);
    for (const auto& row : rows)
        EXPECT_EQ(row.words->text(), "0 words") << row.dot;
}

// Each field gets a text longer than its limit. It has to cut the text, say so in a toast, and
// store exactly what was left.
TEST_F(SettingsPage, EveryFieldKeepsWithinWhatItsStoredTextMayHoldAndSaves)
{
    show();
    QuickNotesModuleRuntime& notes = h.notes();
    notes.triggerPrimaryAction();
    QuickNotesScratchpadView* pad = notes.scratchpad();
    ASSERT_NE(pad, nullptr);
    // The field can be filled only while the row is being edited; the pill is put into the same
    // state below, so all the fields are ready before the loop.
    pad->oneThingRow()->beginEditing();
    OneThingPill pill(notes, h.coordinator->localization());
    pill.show();
    pill.editButton()->click();
    ASSERT_TRUE(pill.isEditing());

    // The fields are of different widget types, so a generic lambda wraps each of them into one
    // signature for the table.
    const auto pasteInto = [](auto* field) { return [field](const QString& text) { pasteOver(field, text); }; };
    // One field with its limit, the way a user or the store commits it, and where the result can
    // be read back from disk.
    struct Case {
        const char* name;
        std::function<void(const QString&)> paste;
        qsizetype limit;
        std::function<void()> commit;
        std::function<QString()> stored;
    };
    const std::vector<Case> cases = {
        {"the scratchpad's page", pasteInto(pad->editor()), TextLimits::longText, [&] { h.store().flushPendingSave(); },
         [&] { return h.storedContent(0); }},
        {"the scratchpad's One Thing", pasteInto(pad->oneThingRow()->field()), TextLimits::oneThing,
         [&] { pad->oneThingRow()->saveButton()->click(); }, [&] { return h.onDisk().loadOneThing().text; }},
        {"the control centre's One Thing", pasteInto(pill.field()), TextLimits::oneThing,
         [&] { pill.editButton()->click(); }, [&] { return h.onDisk().loadOneThing().text; }},
        {"this page's One Thing", pasteInto(page->oneThingField()), TextLimits::oneThing,
         [&] { page->updateButton()->click(); }, [&] { return h.onDisk().loadOneThing().text; }},
        {"a page's title", pasteInto(page->pageRows()[1].title), TextLimits::name,
         [&] { h.store().flushPendingSave(); }, [&] { return h.onDisk().loadQuickNotes()[1].title; }},
    };
    char letter = 'a';
    test::ToastsShown toasts(h.coordinator->toastManager());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case uses its own letter, 'a' to 'e'. Three of them share the stored One Thing, so
        // a text left by an earlier case can't pass for the new one.
        const QString text = pastLimit(c.limit, QChar(letter), c.limit == TextLimits::longText);
        ++letter;
        // Drops the toasts of earlier cases, since cases with the same limit expect the same
        // message.
        toasts.clear();
        c.paste(text);
        EXPECT_TRUE(toasts.messages().contains(TextEntryLimit::cutMessage(c.limit, h.coordinator->localization())))
            << toasts.messages().join(u'\n').toStdString();
        c.commit();
        // Just the first c.limit characters may be stored: neither the overlong text nor an empty
        // one is accepted.
        EXPECT_EQ(c.stored(), text.first(c.limit)) << "stored as shown";
        h.coordinator->toastManager().dismiss();
    }
}

} // namespace
