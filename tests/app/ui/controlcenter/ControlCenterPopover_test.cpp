/*
 * Drives the control centre popover through clicks and keys and checks which sections show and
 * what the controls do. The fixture makes a coordinator for a chosen set of modules, opens a
 * popover on it and writes the coordinator's close, palette and settings requests to a log. Module
 * triggers land in the same log, so comparing it proves an order such as closing before running.
 * Quick links are stored before the popover opens, while clips added later are followed by a
 * refresh. A close request is only logged, so the popover stays up for further clicks.
 */
#include "app/Modules/Clipboard/ClipboardItemRow.hpp"
#include "app/Modules/Clipboard/RecentClipboardSection.hpp"
#include "app/Modules/QuickLink/QuickLinksSection.hpp"
#include "app/Modules/QuickNotes/OneThingPill.hpp"
#include "app/Modules/QuickNotes/QuickNotesModuleRuntime.hpp"
#include "app/UI/ControlCenter/CompactActionTile.hpp"
#include "app/UI/ControlCenter/QuickControlTile.hpp"
#include "app/UI/ControlCenterPopover.hpp"
#include "app/UI/DesignSystem/HoverRowButton.hpp"
#include "app/UI/DesignSystem/PlainSymbolButton.hpp"
#include "app/UI/DesignSystem/QuietButton.hpp"
#include "app/UI/DesignSystem/QuietEmptyState.hpp"
#include "app/UI/DesignSystem/QuietLabel.hpp"
#include "app/UI/DesignSystem/QuietPalette.hpp"
#include "app/ui/support/UiHarness.hpp"
#include "core/I18n/LocalizationManager.hpp"
#include "core/Modules/ModuleCatalog.hpp"

#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <gtest/gtest.h>

using namespace qm;
using namespace qm::test;

class Popover : public ::testing::Test {
protected:
    // The coordinator comes first because the popover is built on a reference to it. The signals
    // are connected on the new coordinator, so a test that opens again after a reset gets no
    // doubled log entries.
    void open(std::set<ModuleID> enabled)
    {
        coordinator = &ui.make(std::move(enabled));
        QObject::connect(coordinator, &AppCoordinator::controlCenterCloseRequested,
                         [this] { ui.log << QStringLiteral("close"); });
        QObject::connect(coordinator, &AppCoordinator::commandPaletteToggleRequested,
                         [this] { ui.log << QStringLiteral("palette"); });
        QObject::connect(coordinator, &AppCoordinator::settingsWindowRequested,
                         [this] { ui.log << QStringLiteral("settings"); });
        popover = std::make_unique<ControlCenterPopover>(*coordinator);
        popover->show();
        // A failed assertion leaves only this method; the calling test goes on.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(popover.get()));
    }
    // isVisibleTo tells whether the widget would be visible if the popover were, so a widget
    // scrolled out of view still counts as shown. Null counts as not shown, which lets tests pass
    // in a section that does not exist.
    bool shown(QWidget* widget) const { return widget && widget->isVisibleTo(popover.get()); }
    OneThingPill* oneThingPill() const
    {
        // qobject_cast passes null through and gives null for another type, so a missing section
        // ends up as null here.
        return qobject_cast<OneThingPill*>(popover->moduleSection(ModuleID::quicknotes));
    }
    QuickLinksSection* quickLinksSection() const
    {
        return qobject_cast<QuickLinksSection*>(popover->moduleSection(ModuleID::quicklink));
    }
    RecentClipboardSection* recentClipboardSection() const
    {
        return qobject_cast<RecentClipboardSection*>(popover->moduleSection(ModuleID::clipboard));
    }
    QuickNotesModuleRuntime& notes() const
    {
        // Casting to a reference throws std::bad_cast on a wrong type, so callers have no null to
        // check.
        return dynamic_cast<QuickNotesModuleRuntime&>(coordinator->runtime(ModuleID::quicknotes));
    }

    // Declared before the popover so that it is destroyed after it: the popover refers to the
    // coordinator, which this harness holds.
    UiHarness ui;
    // Not owned; it dangles once the harness drops its coordinator.
    AppCoordinator* coordinator = nullptr;
    std::unique_ptr<ControlCenterPopover> popover;
};

TEST_F(Popover, NothingEnabledShowsOnlyTheInvitation)
{
    open({});
    EXPECT_FALSE(shown(popover->paletteButton()));
    EXPECT_TRUE(shown(popover->invitation()));
    EXPECT_FALSE(shown(oneThingPill()));
    EXPECT_TRUE(popover->quickTiles().isEmpty());
    EXPECT_TRUE(popover->actionTiles().isEmpty());
    EXPECT_FALSE(shown(quickLinksSection()));
    EXPECT_FALSE(shown(recentClipboardSection()));
    // Enabled modules out of all there are, so adding a module changes the 13 here and in the test
    // that enables everything.
    EXPECT_EQ(popover->moduleCount()->text(), QStringLiteral("0/13"));
}

TEST_F(Popover, SectionsFollowTheEnabledModules)
{
    struct Case {
        const char* name;
        std::set<ModuleID> enabled;
        bool invitation;
        bool paletteButton;
        bool clipboardCard;
        bool oneThing;
    };
    // Snippets alone leaves the invitation up: being enabled is not enough, a module must bring
    // something to the popover. The quick link module brings the palette button even without a
    // stored link, and the clipboard gets its card even with an empty history.
    const std::vector<Case> cases = {
        {"only snippets", {ModuleID::snippets}, true, false, false, false},
        {"only the palette's module, no links", {ModuleID::quicklink}, false, true, false, false},
        {"clipboard with empty history", {ModuleID::clipboard}, false, false, true, false},
        {"quick notes", {ModuleID::quicknotes}, false, false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The popover has to go before the coordinator it refers to. With both gone, the next case
        // starts from its own set of modules.
        popover.reset();
        ui.coordinator.reset();
        open(c.enabled);
        EXPECT_EQ(shown(popover->invitation()), c.invitation);
        EXPECT_EQ(shown(popover->paletteButton()), c.paletteButton);
        EXPECT_EQ(shown(recentClipboardSection()), c.clipboardCard);
        EXPECT_EQ(shown(oneThingPill()), c.oneThing);
        // No link is stored, so the section stays hidden even in the case that enables its module.
        EXPECT_FALSE(shown(quickLinksSection()));
    }
    // The popover is now that of the last case, with quick notes alone. The section is used
    // without a null check, so it has to exist while its module is off.
    EXPECT_TRUE(recentClipboardSection()->rows().isEmpty());
}

TEST_F(Popover, EnableAllFromTheInvitationShowsEverythingAtOnce)
{
    // Stored before opening, because without a link this section stays hidden even with its module
    // enabled.
    ui.storeQuickLinks({ui.quickLink(QStringLiteral("Docs"), QStringLiteral("https://docs.example"))});
    open({});
    ASSERT_NE(popover->invitation()->actionButton(), nullptr);
    popover->invitation()->actionButton()->click();
    // Checked straight after the click without waiting, so the popover has to bring itself up to
    // date during the click, not on a later pass of the event loop.
    EXPECT_EQ(popover->moduleCount()->text(), QStringLiteral("13/13"));
    EXPECT_FALSE(shown(popover->invitation()));
    EXPECT_TRUE(shown(oneThingPill()));
    EXPECT_EQ(popover->quickTiles().size(), 4);
    EXPECT_EQ(popover->actionTiles().size(), 6);
    EXPECT_TRUE(shown(quickLinksSection()));
    EXPECT_TRUE(shown(recentClipboardSection()));
    EXPECT_TRUE(shown(popover->paletteButton()));
    // Enabling has to start the module as well, not merely record it as enabled.
    EXPECT_TRUE(ui.runtime(ModuleID::tessel).isRunning());
    EXPECT_FALSE(ui.log.contains(QStringLiteral("close"))) << "the popover stays open";
}

TEST_F(Popover, WhatLiesBelowTheFoldShowsAScrollBarAndEveryShowingStartsAtTheTop)
{
    ui.storeQuickLinks({ui.quickLink(QStringLiteral("Docs"), QStringLiteral("https://docs.example")),
                        ui.quickLink(QStringLiteral("Mail"), QStringLiteral("https://mail.example"))});
    open(AppSettings::allModules());
    ui.addClip(QStringLiteral("copied a while ago"));
    coordinator->refreshControlCenterData();
    // As in the tray's window, 480 high.
    popover->setFixedHeight(480);
    QScrollBar* bar = popover->scrollArea()->verticalScrollBar();
    // The bar's range is known only after the layout has run, hence the wait. A maximum above 0
    // means that the content is taller than the viewport.
    ASSERT_TRUE(waitUntil([&] { return bar->maximum() > 0; })) << "the sections are taller than the window";
    EXPECT_TRUE(bar->isVisibleTo(popover.get()));

    // Scrolled to the end first; otherwise a popover that merely kept its position would pass with
    // 0.
    bar->setValue(bar->maximum());
    popover->hide();
    popover->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(popover.get()));
    EXPECT_EQ(bar->value(), 0);
}

TEST_F(Popover, ATileClosesThePopoverThenRunsTheModule)
{
    open({ModuleID::keepawake, ModuleID::tessel});
    ASSERT_EQ(popover->quickTiles().size(), 1);
    ASSERT_EQ(popover->actionTiles().size(), 1);
    // The log must alternate: each click adds its close entry before the trigger of its module.
    QTest::mouseClick(popover->quickTiles().first(), Qt::LeftButton);
    QTest::mouseClick(popover->actionTiles().first(), Qt::LeftButton);
    EXPECT_EQ(ui.log,
              (QStringList{QStringLiteral("close"), QStringLiteral("keepawake:trigger"), QStringLiteral("close"),
                           QStringLiteral("tessel:trigger")}));
}

TEST_F(Popover, CountdownTicksUpdateTheTileInPlace)
{
    open({ModuleID::keepawake});
    QuickControlTile* tile = popover->quickTiles().first();
    // The remaining time of 90 is 1 × 60 + 30, shown as 01:30. The tile has to survive the tick,
    // since one rebuilt each time could vanish between the press and the release of a click.
    ui.runtime(ModuleID::keepawake).setState(ControlCenterModuleState{true, std::nullopt, 90});
    EXPECT_EQ(popover->quickTiles().first(), tile) << "same tile, new text";
    EXPECT_EQ(tile->tile().subtitle, QStringLiteral("01:30"));
    EXPECT_TRUE(tile->tile().isActive);
}

TEST_F(Popover, HeaderButtons)
{
    open({ModuleID::quicklink});
    // The button carries a shortcut as its text, so the name of the action has to be in the
    // tooltip.
    EXPECT_EQ(popover->paletteButton()->text(), QStringLiteral("Alt+Space"));
    EXPECT_EQ(popover->paletteButton()->toolTip(), QStringLiteral("Open Command Palette"));
    popover->paletteButton()->click();
    EXPECT_EQ(ui.log, (QStringList{QStringLiteral("close"), QStringLiteral("palette")}));
    ui.log.clear();
    // Selected so that the reset can be seen: the settings button leads to the overview whatever
    // was chosen before.
    coordinator->setSelectedSettingsDestination(SettingsDestination::permissions());
    popover->settingsButton()->click();
    EXPECT_EQ(ui.log, (QStringList{QStringLiteral("close"), QStringLiteral("settings")}));
    EXPECT_EQ(coordinator->selectedSettingsDestination(), SettingsDestination::overview());
}

// Quit ends the program the way SIGTERM does (the process entry hears the request), not by
// asking every window to close, which an open panel refuses.
TEST_F(Popover, QuitAsksForTheEndOfTheProgram)
{
    open({ModuleID::quicknotes});
    // The fixture does not listen for this signal, so the test connects it. Comparing the whole
    // log then also shows that quitting sends no close request.
    QObject::connect(coordinator, &AppCoordinator::quitRequested, [this] { ui.log << QStringLiteral("quit"); });
    popover->quitButton()->click();
    EXPECT_EQ(ui.log, QStringList{QStringLiteral("quit")});
}

TEST_F(Popover, QuickLinksListTheFirstThreeAndLaunchAfterClosing)
{
    QList<QuickLinkItem> links;
    // One more than the section shows, so that the limit of three takes effect.
    for (int i = 0; i < 4; ++i)
        links << ui.quickLink(QStringLiteral("Link %1").arg(i), QStringLiteral("https://link%1.example").arg(i));
    ui.storeQuickLinks(links);
    open({ModuleID::quicklink});
    ASSERT_TRUE(shown(quickLinksSection()));
    ASSERT_EQ(quickLinksSection()->rows().size(), 3);
    quickLinksSection()->rows().at(1)->click();
    // The launch is recorded by the launcher and not in this log, which therefore holds the close
    // request alone.
    EXPECT_EQ(ui.log, QStringList{QStringLiteral("close")});
    ASSERT_EQ(ui.launcher->openedURLs().size(), 1);
    EXPECT_EQ(ui.launcher->openedURLs().first(), QUrl(QStringLiteral("https://link1.example")));
}

TEST_F(Popover, RecentClipboardShowsThreeRowsPinnedFirst)
{
    UiHarness& h = ui;
    open({ModuleID::clipboard});
    // The last argument is the age. Four clips compete for three rows, and the pinned one goes to
    // the front although two others are more recent, so the oldest falls out.
    h.addClip(QStringLiteral("oldest"), false, 40);
    h.addClip(QStringLiteral("pinned\nline"), true, 30);
    h.addClip(QStringLiteral("newer"), false, 20);
    h.addClip(QStringLiteral("newest"), false, 10);
    coordinator->refreshControlCenterData();
    RecentClipboardSection* section = recentClipboardSection();
    ASSERT_EQ(section->rows().size(), 3);
    EXPECT_FALSE(section->showsHint());
    // The line break in the copied text becomes a space, which keeps the row's name on one line.
    EXPECT_EQ(section->rows().first()->accessibleName(), QStringLiteral("pinned line"));
    section->rows().at(1)->click();
    // Only the first entry is compared; what the click may log after closing is left open.
    EXPECT_EQ(ui.log.first(), QStringLiteral("close"));
}

TEST(RecentClipboardRows, KindSymbolsAndTitles)
{
    const LocalizationManager english(AppLanguage::en);
    ClipboardItem text;
    text.textContent = QStringLiteral("one\ntwo");
    EXPECT_EQ(RecentClipboardSection::rowTitle(text, english), QStringLiteral("one two"));
    text.textContent = QString(4 * 1024 * 1024, u'w'); // laid out whole, it stalls the control centre
    // Of some four million letters just titleScanLength come back, so the text to lay out does not
    // grow with the clip.
    EXPECT_EQ(RecentClipboardSection::rowTitle(text, english), QString(ClipboardItemRow::titleScanLength, u'w'));
    EXPECT_EQ(ClipboardItemRow::kindSymbol(ClipboardItemKind::text), QStringLiteral("doc.text"));
    ClipboardItem image;
    image.kind = ClipboardItemKind::image;
    EXPECT_EQ(RecentClipboardSection::rowTitle(image, english), QStringLiteral("Image"));
    EXPECT_EQ(ClipboardItemRow::kindSymbol(ClipboardItemKind::image), QStringLiteral("photo"));
    ClipboardItem files;
    files.kind = ClipboardItemKind::files;
    // Without a file the title falls back to the name of the kind in the given language; with one
    // it is the last part of the path. Colours work the same way with their hex value.
    EXPECT_EQ(RecentClipboardSection::rowTitle(files, english), QStringLiteral("Files"));
    files.fileURLs = {QUrl::fromLocalFile(QStringLiteral("/home/me/plan.txt"))};
    EXPECT_EQ(RecentClipboardSection::rowTitle(files, english), QStringLiteral("plan.txt"));
    EXPECT_EQ(ClipboardItemRow::kindSymbol(ClipboardItemKind::files), QStringLiteral("folder"));
    ClipboardItem colour;
    colour.kind = ClipboardItemKind::color;
    EXPECT_EQ(RecentClipboardSection::rowTitle(colour, english), QStringLiteral("Color"));
    colour.colorHex = QStringLiteral("#112233");
    EXPECT_EQ(RecentClipboardSection::rowTitle(colour, english), QStringLiteral("#112233"));
    EXPECT_EQ(ClipboardItemRow::kindSymbol(ClipboardItemKind::color), QStringLiteral("paintpalette"));
}

TEST_F(Popover, OneThingEditsAreStoredOnlyOnLeavingTheEditor)
{
    open({ModuleID::quicknotes});
    OneThingPill* pill = oneThingPill();
    // With nothing stored, the label shows a description of the module in place of the text.
    EXPECT_EQ(pill->textLabel()->text(), QStringLiteral("7 color-coded floating scratchpads plus menu bar One Thing"));
    EXPECT_EQ(pill->editButton()->symbolName(), QStringLiteral("pencil"));

    // One button starts and ends an edit: as a pencil it opens the field, as a return sign it
    // stores the text and closes the field.
    pill->editButton()->click();
    ASSERT_TRUE(pill->isEditing());
    EXPECT_EQ(pill->editButton()->symbolName(), QStringLiteral("return"));
    QTest::keyClicks(pill->field(), QStringLiteral("Ship it"));
    EXPECT_TRUE(notes().oneThing().text.isEmpty()) << "typing alone stores nothing";
    QTest::keyClick(pill->field(), Qt::Key_Return);
    EXPECT_FALSE(pill->isEditing());
    EXPECT_EQ(notes().oneThing().text, QStringLiteral("Ship it"));
    // Read back from storage, so a change held only in memory would fail.
    EXPECT_EQ(ui.onDisk().loadOneThing().text, QStringLiteral("Ship it"));
    EXPECT_EQ(pill->textLabel()->text(), QStringLiteral("Ship it"));

    pill->completionButton()->click();
    EXPECT_TRUE(notes().oneThing().isCompleted);
    EXPECT_EQ(pill->completionButton()->symbolName(), QStringLiteral("checkmark.circle.fill"));
    // Editing a completed item clears the mark once stored; only spaces stores an empty item.
    pill->beginEditing();
    pill->field()->setText(QStringLiteral("   "));
    pill->editButton()->click();
    // The spaces are trimmed before storing. QString() equals an empty string as well as a null
    // one, so this checks for emptiness only.
    EXPECT_EQ(notes().oneThing().text, QString());
    EXPECT_FALSE(notes().oneThing().isCompleted);
}

TEST_F(Popover, TheCompletionTickSpringsInInsteadOfJumping)
{
    open({ModuleID::quicknotes});
    PlainSymbolButton* tick = oneThingPill()->completionButton();
    // grab renders the widget as it is at this moment, so the drawn picture can be compared
    // separately from the symbol's name.
    const QImage before = tick->grab().toImage();
    tick->click();
    ASSERT_EQ(tick->symbolName(), QStringLiteral("checkmark.circle.fill"));
    // The test does not run the event loop between the click and this grab, so the picture must
    // still be the circle although the name has already changed.
    EXPECT_EQ(tick->grab().toImage(), before) << "the circle gives way along the spring, not at once";
    // It ends as the check itself.
    PlainSymbolButton settled(QStringLiteral("checkmark.circle.fill"), 15,
                              QuietAppearance::colorOf(&QuietPalette::positive), oneThingPill());
    settled.resize(tick->size());
    const QImage check = settled.grab().toImage();
    // If circle and check looked alike, the wait below would succeed without any animation.
    EXPECT_NE(check, before);
    EXPECT_TRUE(waitUntil([&] { return tick->grab().toImage() == check; }));
}

TEST_F(Popover, AnEditLeftOpenComesBackWithTheStoredText)
{
    open({ModuleID::quicknotes});
    notes().updateOneThingText(QStringLiteral("Stored"));
    OneThingPill* pill = oneThingPill();
    pill->beginEditing();
    // The draft is set without Return or the edit button, so nothing stores it.
    pill->field()->setText(QStringLiteral("unsaved draft"));
    popover->hide();
    popover->show();
    // Hiding does not end the edit. Showing again fills the field from the stored text, so the
    // draft is given up.
    EXPECT_TRUE(pill->isEditing());
    EXPECT_EQ(pill->draft(), QStringLiteral("Stored"));
}

TEST_F(Popover, ArabicMirrorsTheWholePopover)
{
    open({ModuleID::quicklink});
    coordinator->setLanguage(AppLanguage::ar);
    EXPECT_EQ(popover->layoutDirection(), Qt::RightToLeft);
    // Layouts settle on the next pass of the event loop.
    EXPECT_TRUE(waitUntil([&] {
        // Mapped to the popover because a widget's own x is relative to its direct parent. Only
        // the left edge is compared, which has to lie in the left half.
        return popover->paletteButton()->mapTo(popover.get(), QPoint()).x() < popover->width() / 2;
    })) << "the header's buttons move to the left";
}

TEST_F(Popover, EveryTileShowsWholeInEveryLanguage)
{
    // Collected from the catalogue, so a module added later is covered without a change here.
    std::set<ModuleID> all;
    for (const ModuleDescriptor& module : ModuleCatalog::allDescriptors())
        all.insert(module.id);
    open(all);
    for (AppLanguage language : {AppLanguage::en, AppLanguage::de, AppLanguage::ru, AppLanguage::ar}) {
        SCOPED_TRACE(rawValue(language).toStdString());
        coordinator->setLanguage(language);
        // Gathered after the language change, so the pointers hold even if the tiles are built
        // anew for it. QAbstractButton is the common base of both kinds of tile.
        QList<QAbstractButton*> tiles;
        for (QAbstractButton* tile : popover->quickTiles())
            tiles << tile;
        for (QAbstractButton* tile : popover->actionTiles())
            tiles << tile;
        // All modules together give 4 quick and 6 action tiles. With an empty list the checks
        // below would pass without looking at anything.
        ASSERT_GE(tiles.size(), 10);
        QWidget* column = popover->scrollArea()->viewport();
        // Laid out on the next pass of the event loop.
        EXPECT_TRUE(waitUntil([&] {
            return std::all_of(tiles.begin(), tiles.end(), [&](QAbstractButton* tile) {
                // QRect::right() is the last pixel inside, left + width − 1. In a popover 400 wide
                // it may be 383 at most, which leaves 384 to 399, 16 pixels, the same as on the
                // left.
                const QRect frame(tile->mapTo(column, QPoint()), tile->size());
                const QRect onPopover(tile->mapTo(popover.get(), QPoint()), tile->size());
                // The height a tile needs depends on the width it gets, so it is asked for at the
                // present width; a lower tile would cut off its content.
                return tile->height() >= tile->heightForWidth(tile->width()) && frame.left() >= 0
                    && frame.right() < column->width() && onPopover.left() >= 16
                    && onPopover.right() < popover->width() - 16;
            });
        }));
        // The same conditions again, tile by tile, so that a failure names the tile and the side.
        for (QAbstractButton* tile : tiles) {
            const QRect frame(tile->mapTo(column, QPoint()), tile->size());
            EXPECT_GE(tile->height(), tile->heightForWidth(tile->width())) << tile->accessibleName().toStdString();
            EXPECT_GE(frame.left(), 0) << tile->accessibleName().toStdString();
            EXPECT_LT(frame.right(), column->width()) << tile->accessibleName().toStdString();
            // The same margin on both sides, the scroll bar's side included, whichever it is.
            const QRect onPopover(tile->mapTo(popover.get(), QPoint()), tile->size());
            EXPECT_GE(onPopover.left(), 16) << tile->accessibleName().toStdString();
            EXPECT_LT(onPopover.right(), popover->width() - 16) << tile->accessibleName().toStdString();
        }
    }
}
