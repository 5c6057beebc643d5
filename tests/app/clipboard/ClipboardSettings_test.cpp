// The module's settings page over its store.

#include "ClipboardDesk.hpp"

#include "app/App/QuillmoorFloatingPanel.hpp"
#include "app/App/SoftWarningToastManager.hpp"
#include "app/App/TextEntryLimit.hpp"
#include "app/Modules/Clipboard/ClipboardFilterChip.hpp"
#include "app/Modules/Clipboard/ClipboardPopoverView.hpp"
#include "app/Modules/Clipboard/ClipboardSettingsView.hpp"
#include "app/Modules/Clipboard/HistoryLimitPicker.hpp"
#include "app/UI/DesignSystem/QuietButton.hpp"
#include "app/UI/DesignSystem/QuietLabel.hpp"
#include "app/ui/support/LongSettingsList.hpp"
#include "core/I18n/LocalizationManager.hpp"
#include "core/Storage/TextLimits.hpp"
#include "support/PastedPastLimit.hpp"

#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>

using namespace qm;
using qm::test::ClipboardDesk;

namespace {

class ClipboardSettingsTest : public ::testing::Test {
protected:
    // Built on first use, so a test can write settings or insert rows first and the page then
    // opens over them. Later calls hand back the same page, so what was typed or clicked stays
    // from one call to the next.
    ClipboardSettingsView& page()
    {
        if (!page_) {
            // A test that needs rows before the page has already made the desk; making it here
            // again would put a new one in place of the one holding those rows.
            if (!desk.h.coordinator)
                desk.make();
            page_ = std::make_unique<ClipboardSettingsView>(desk.store(), *desk.h.dialogs, desk.toast(),
                                                            desk.h.coordinator->localization(),
                                                            desk.h.coordinator->applicationNames());
            // Tall enough for every excluded application's row: rows are made for what shows.
            page_->resize(560, 1600);
            page_->show();
        }
        return *page_;
    }
    // The applications the page lists once laid out, as the event loop lays it out before
    // it paints: the card, then the page around it.
    QStringList listed()
    {
        // Sends just the posted layout requests, to whatever object they wait for, without running
        // a full event loop. Laying out the card can post a request for what surrounds it, so a
        // second pass is needed before the rows can be read.
        for (int pass = 0; pass < 2; ++pass)
            QApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        return page().listedApps();
    }
    ClipboardDesk desk;
    // Declared after the desk, so it is destroyed before it: the page was built over the desk's
    // store and coordinator and must not outlive them.
    std::unique_ptr<ClipboardSettingsView> page_;
};

TEST_F(ClipboardSettingsTest, TheLimitPickerShowsAValueOutsideItsOptionsWithNoChoiceTicked)
{
    // Written before page() makes the desk, because the store takes its limit from the settings
    // when it starts. The 20 is raised to 50, and 50 is not one of the menu's choices, which begin
    // at 100.
    desk.h.writeSettings([](AppSettings& s) { s.clipboardMaxItems = 20; });
    HistoryLimitPicker* picker = page().limitPicker();
    EXPECT_EQ(desk.store().historyLimit(), 50);
    // The shown choice is optional and is empty when no menu entry equals the limit. The button
    // text still gives the real limit, so the user sees 50 although nothing is ticked.
    EXPECT_FALSE(picker->shownChoice());
    EXPECT_EQ(picker->text(), "50 items");
    for (QAction* action : picker->menu()->actions())
        EXPECT_FALSE(action->isChecked()) << action->text().toStdString();
    QStringList entries;
    for (QAction* action : picker->menu()->actions())
        entries << action->text();
    EXPECT_EQ(entries, (QStringList{"100 items", "250 items", "500 items", "1000 items", "2000 items"}));
    // Counting from 0, entry 3 is "1000 items". Triggering the action takes the same path as a
    // click in the menu, and the new limit must reach the store, the button and the settings file
    // without a separate save.
    picker->menu()->actions().at(3)->trigger();
    EXPECT_EQ(desk.store().historyLimit(), 1000);
    EXPECT_EQ(picker->shownChoice(), 1000);
    EXPECT_EQ(picker->text(), "1000 items");
    EXPECT_EQ(desk.h.settingsOnDisk().clipboardMaxItems, 1000);
}

TEST_F(ClipboardSettingsTest, ClearButtonsAndTheStoredCount)
{
    desk.make();
    // The second argument is the row's age and the third pins it. Three pinned and two loose rows
    // give a total of 5, and each button then takes a different share: clearing unpinned leaves 3,
    // clearing all takes the pinned ones too.
    for (int i = 0; i < 3; ++i)
        desk.insertText(QStringLiteral("pinned %1").arg(i), i, true);
    desk.insertText("loose a");
    desk.insertText("loose b");
    desk.reload();
    EXPECT_EQ(page().storedCountText(), "5 stored");
    page().clearUnpinnedButton()->click();
    EXPECT_EQ(page().storedCountText(), "3 stored");
    page().clearAllButton()->click();
    EXPECT_EQ(page().storedCountText(), "0 stored");
}

// The page and the panel speak the UI language, each count in its plural form.
TEST_F(ClipboardSettingsTest, ThePageAndThePanelSpeakTheUILanguage)
{
    desk.make();
    desk.insertText("one");
    desk.reload();
    // Set before page() is first called, so the page is built in Arabic from the start; the panel
    // further down is built after the switch too.
    desk.h.coordinator->localization().setLanguage(AppLanguage::ar, false);
    // Drops U+2068 and U+2069, the invisible Unicode marks that isolate an inserted value's
    // writing direction. With them left in, a text that looks the same on screen would compare as
    // different.
    const auto plain = [](QString text) { return text.remove(QChar(0x2068)).remove(QChar(0x2069)); };
    // Arabic has its own form for one, written in words with no digit, while the limit entry below
    // shows 100 in digits. A single stored row is therefore enough to tell the plural forms apart.
    EXPECT_EQ(plain(page().storedCountText()), QString::fromUtf8("عنصر محفوظ واحد"));
    EXPECT_EQ(page().clearAllButton()->text(), QString::fromUtf8("مسح السجل كله"));
    EXPECT_EQ(plain(page().limitPicker()->menu()->actions().at(0)->text()), QString::fromUtf8("100 عنصر"));
    // The two callbacks do nothing because the test reads only the panel's texts and never pastes
    // from it.
    ClipboardPopoverView panel(
        desk.store(), desk.runtime().images(), desk.runtime().applicationNames(), desk.h.coordinator->localization(),
        desk.h.coordinator->toastManager(), [](const ClipboardItem&, bool) {}, [] {});
    EXPECT_EQ(panel.searchField()->placeholderText(), QString::fromUtf8("ابحث في سجل الحافظة…"));
    EXPECT_EQ(panel.chips().first()->text(), QString::fromUtf8("الكل"));
    EXPECT_EQ(plain(panel.footerCount()), QString::fromUtf8("عنصر واحد"));
    const auto rows = desk.runtime().commandPaletteItems({});
    // Asserted rather than expected, because the next line reads the second row and would run past
    // the end of a shorter list.
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[1].title, QString::fromUtf8("مسح سجل الحافظة غير المثبّت"));
}

TEST_F(ClipboardSettingsTest, ASearchInThePanelLeavesTheStoredCountAlone)
{
    desk.make();
    desk.insertText("loose a");
    desk.insertText("loose b");
    desk.insertText("kept", 0, true);
    // As the panel searches on each edit.
    desk.store().setSearchQuery("loose a");
    desk.store().refresh();
    // One of three rows matches, so the list and the total now differ. The page, the control
    // center and the palette must each report the total of 3.
    ASSERT_EQ(desk.store().items().size(), 1);
    EXPECT_EQ(page().storedCountText(), "3 stored");
    EXPECT_EQ(desk.runtime().controlCenterState()->statusText, "3 items");
    EXPECT_EQ(desk.runtime().commandPaletteItems({}).at(0).subtitle, "3 saved items");
    // Deletes the one row found while the query is still set. The total drops from 3 to 2, so an
    // edit made during a search is counted against the whole history and not against the list
    // shown.
    desk.store().deleteItem(desk.store().items().first());
    EXPECT_EQ(page().storedCountText(), "2 stored");

    // More rows than the limit (pinned ones are never pruned): all of them count.
    for (int i = 0; i < ClipboardStore::minimumHistoryLimit; ++i)
        desk.insertText(QStringLiteral("pinned %1").arg(i), 10, true);
    // The two rows left from before, "loose b" and "kept", plus the pinned ones just added.
    EXPECT_EQ(page().storedCountText(), QStringLiteral("%1 stored").arg(ClipboardStore::minimumHistoryLimit + 2));
}

TEST_F(ClipboardSettingsTest, WhilePinnedEntriesFillTheLimitThePageAndThePanelSayNewCopiesAreNotKept)
{
    const QString notice = QStringLiteral(
        "Pinned items fill the history limit: new copies are not kept until you raise the limit or unpin items.");
    // Looks for the notice among the labels below the given view. The label may exist while
    // hidden, so its text alone proves nothing; isVisibleTo asks whether it would show if the view
    // did, which works whether or not the view itself is on screen.
    auto says = [&](QWidget* view) {
        const auto labels = view->findChildren<QuietLabel*>();
        return std::any_of(labels.begin(), labels.end(),
                           [&](QuietLabel* label) { return label->text() == notice && label->isVisibleTo(view); });
    };
    desk.make();
    const std::int64_t limit = ClipboardStore::minimumHistoryLimit;
    desk.store().setHistoryLimit(limit);
    QList<ClipboardItem> pinned;
    // One pinned row short of the limit, so exactly one place is left for an unpinned entry. The
    // next row takes it, and being newer than the pinned ones it is also the entry a new copy
    // would push out.
    for (int i = 0; i < limit - 1; ++i)
        pinned << desk.insertText(QStringLiteral("pinned %1").arg(i), 100 + i, true);
    const ClipboardItem loose = desk.insertText("loose", 50);
    EXPECT_FALSE(says(&page())) << "one unpinned entry is still kept";

    // Pinning the last loose row brings the pinned count to the limit, which is the point where
    // the notice must appear.
    desk.store().togglePin(loose);
    EXPECT_TRUE(says(&page()));
    desk.runtime().triggerPrimaryAction();
    QWidget* panel = static_cast<QuillmoorFloatingPanel*>(desk.runtime().panelController().panel())->contentWidget();
    EXPECT_TRUE(says(panel));
    desk.copyElsewhere(ClipboardContents::ofText("new copy"));
    EXPECT_EQ(desk.rowCount(), limit) << "recorded, then pruned at once: the rule holds";
    EXPECT_TRUE(says(panel));

    // The pinned count is now limit + 1. Unpinning one below still leaves as many pinned rows as
    // the limit, so the notice goes only after the second, at limit - 1.
    desk.insertText("one pinned beyond the limit", 0, true);
    EXPECT_TRUE(says(&page()));
    // Pinned rows beyond the limit: the rows that follow a pin are read again.
    desk.store().togglePin(pinned[0]);
    desk.store().togglePin(pinned[1]);
    desk.settle();
    EXPECT_FALSE(says(&page())) << "unpinned entries";
    EXPECT_FALSE(says(panel));
    // Back to exactly the limit in pinned rows, so the notice returns. This sets up the other way
    // out of it, raising the limit instead of unpinning.
    desk.store().togglePin(pinned[0]);
    desk.settle();
    ASSERT_TRUE(says(&page()));
    desk.store().setHistoryLimit(2 * limit);
    EXPECT_FALSE(says(&page())) << "the limit raised";
    desk.copyElsewhere(ClipboardContents::ofText("kept copy"));
    // Before this copy there were limit + 1 rows: limit pinned ones and the one left unpinned.
    // With the limit doubled nothing is pruned, so the copy makes limit + 2.
    EXPECT_EQ(desk.rowCount(), limit + 2);
}

// Return in the field adds as the button does.
TEST_F(ClipboardSettingsTest, ReturnOrAddTrimsRefusesCaseDuplicatesAndAlwaysEmptiesTheField)
{
    const QStringList defaults = AppSettings::defaultClipboardExcludedApps();
    EXPECT_EQ(listed(), defaults);
    EXPECT_FALSE(page().addButton()->isEnabled());
    page().entryField()->setText("  \n ");
    EXPECT_FALSE(page().addButton()->isEnabled());
    // The key goes to the field and not to the disabled button, so blank input has to be refused
    // on this path as well.
    QTest::keyClick(page().entryField(), Qt::Key_Return);
    EXPECT_EQ(listed(), defaults) << "a blank field adds nothing";
    // The keypad's Enter is a key code of its own and carries a modifier, so it is tried apart
    // from Return.
    const struct {
        const char* how;
        std::function<void()> add;
    } ways[] = {
        {"Return", [this] { QTest::keyClick(page().entryField(), Qt::Key_Return); }},
        {"Enter", [this] { QTest::keyClick(page().entryField(), Qt::Key_Enter, Qt::KeypadModifier); }},
        {"Add", [this] { page().addButton()->click(); }},
    };
    qsizetype added = 0;
    for (const auto& way : ways) {
        SCOPED_TRACE(way.how);
        // Each way adds a name of its own, such as "org.example.VaultReturn". With one shared name
        // the second and third ways would be refused as duplicates and would prove nothing.
        const QString app = QStringLiteral("org.example.Vault") + QString::fromLatin1(way.how);
        page().entryField()->setText(QStringLiteral("  ") + app + u' ');
        way.add();
        EXPECT_EQ(listed().last(), app);
        EXPECT_EQ(page().entryField()->text(), QString());
        page().entryField()->setText(app.toUpper());
        way.add();
        // The macro evaluates its arguments once, so the counter rises by one for each way: one
        // more than the defaults after Return, two after Enter, three after Add. The upper-case
        // attempt must not add to that.
        EXPECT_EQ(listed().count(), defaults.count() + ++added) << "no second entry in other letter case";
        EXPECT_EQ(page().entryField()->text(), QString());
    }

    // The buttons are asked for again on each turn, because a click takes an application out of
    // the list and its button with it.
    while (!page().removeButtons().isEmpty())
        page().removeButtons().first()->click();
    EXPECT_TRUE(listed().isEmpty());
    EXPECT_FALSE(page().showsExclusionList());
    EXPECT_TRUE(desk.h.settingsOnDisk().clipboardExcludedApps.isEmpty());
    EXPECT_FALSE(page().privacyText().contains("Keychain")) << "says what holds on Linux";
}

// As many applications as the settings file takes, on the clipboard page in the settings
// window: the page makes the rows in view, not one per application, and a row far down
// removes its own.
TEST_F(ClipboardSettingsTest, ManyExcludedAppsMakeOnlyTheRowsInView)
{
    constexpr int count = 3000;
    QStringList apps;
    for (int i = 0; i < count; ++i)
        apps << QStringLiteral("org.example.Application%1").arg(i);
    // Written before the desk is made, so the store starts with all 3000 names instead of adding
    // them one by one.
    desk.h.writeSettings([&](AppSettings& settings) { settings.clipboardExcludedApps = apps; });
    desk.make();
    test::LongSettingsList window(*desk.h.coordinator, ModuleID::clipboard);
    window.expectOnlyTheRowsInView(count, [](int i) { return QStringLiteral("org.example.Application%1").arg(i); });

    QAbstractButton* remove = nullptr;
    window.scrollBar()->setValue(window.scrollBar()->maximum());
    window.settle();
    for (QWidget* row : window.list()->shownRows()) {
        // Rows stand for whatever is scrolled into view, so the last application, item 2999, is
        // found by the item a row shows and not by the row's place among the widgets. If no shown
        // row stands for it, the pointer stays null and the test stops below.
        if (window.list()->itemOf(row) == count - 1)
            remove = row->findChild<QAbstractButton*>();
    }
    ASSERT_NE(remove, nullptr);
    remove->click();
    window.settle();
    ASSERT_EQ(desk.store().excludedApps().size(), count - 1);
    // With Application2999 gone the last name is Application2998. A row that removed some other
    // entry would give the same size but leave Application2999 at the end.
    EXPECT_EQ(desk.store().excludedApps().last(), QStringLiteral("org.example.Application2998"));
    EXPECT_EQ(desk.h.settingsOnDisk().clipboardExcludedApps.size(), count - 1);
}

TEST_F(ClipboardSettingsTest, AnExclusionKeepsWithinWhatTheSettingsFileTakes)
{
    // The pasted text is longer than the limit. The field keeps the part that fits and a toast
    // tells the user about the cut.
    qm::test::pasteOver(page().entryField(), qm::test::pastLimit(TextLimits::target, u'e'));
    EXPECT_EQ(page().entryField()->text().size(), TextLimits::target);
    EXPECT_EQ(desk.toast().currentMessage(), TextEntryLimit::cutMessage(TextLimits::target, desk.toast().texts()));
    page().addButton()->click();
    EXPECT_EQ(desk.h.settingsOnDisk().clipboardExcludedApps.last().size(), TextLimits::target) << "saved";
}

TEST_F(ClipboardSettingsTest, ChooseAppAddsTheDesktopEntryIdOrTheFilesName)
{
    // Makes the desk and the page first, since the cases below queue their answers on the desk's
    // dialogs.
    page();
    const QString applications = desk.h.home.path("xdg_data_home/applications");
    QDir().mkpath(applications + "/kde");
    // A file below the applications folder gives its desktop entry ID: the path from that folder
    // with "/" turned into "-" and the suffix dropped, so kde/org.kde.kwalletmanager5.desktop
    // becomes kde-org.kde.kwalletmanager5. A file elsewhere gives its name without the folder and
    // the suffix, as vault.desktop gives "vault".
    const struct {
        QString chosen;
        QString added;
    } cases[] = {
        {applications + "/org.example.Vault.desktop", "org.example.Vault"},
        {applications + "/kde/org.kde.kwalletmanager5.desktop", "kde-org.kde.kwalletmanager5"},
        {desk.h.home.path("elsewhere/vault.desktop"), "vault"},
        {desk.h.home.path("bin/secret-tool.sh"), "secret-tool"},
    };
    for (const auto& c : cases) {
        // Each click on the button uses up one queued answer. After the loop none is left, which
        // is why the last click below counts as cancelled.
        desk.h.dialogs->openAnswers.push_back(c.chosen);
        page().chooseAppButton()->click();
        EXPECT_EQ(listed().last(), c.added) << c.chosen.toStdString();
    }
    ASSERT_FALSE(desk.h.dialogs->openRequests.isEmpty());
    EXPECT_TRUE(desk.h.dialogs->openRequests.first().places.contains(applications));
    const qsizetype before = listed().size();
    page().entryField()->setText("typed");
    page().chooseAppButton()->click(); // cancelled
    EXPECT_EQ(listed().size(), before);
    EXPECT_EQ(page().entryField()->text(), "typed") << "the field is not touched";
}

} // namespace
