/*
 * Drives the window switcher and its settings page through a desk of fake windows and reads back
 * what the widgets show. A test adds windows, opens the switcher through the runtime, then acts on
 * cards, keys or the runtime's selection, and checks the runtime, the view and the fake window
 * server against each other. The newest window is at the front, so it takes index 0 of the list,
 * and an opened switcher starts with index 1 selected. Scrolling and layout settle through the
 * event loop, so tests wait for them before measuring. Cards are also built on their own from a
 * hand-made entry, where only their painting and texts matter.
 */
#include "AltTabDesk.hpp"
#include "core/I18n/LocalizationManager.hpp"
#include "support/Patience.hpp"

#include "app/App/HotkeyRecorderView.hpp"
#include "app/App/PermissionManager.hpp"
#include "app/Modules/AltTab/AltTabSettingsView.hpp"
#include "app/Modules/AltTab/AltTabWindowCard.hpp"
#include "app/UI/DesignSystem/KeyHintText.hpp"
#include "app/UI/DesignSystem/PlainSymbolButton.hpp"
#include "app/UI/DesignSystem/QuietSymbol.hpp"
#include "app/UI/DesignSystem/QuietButton.hpp"
#include "app/UI/DesignSystem/QuietCard.hpp"
#include "app/UI/DesignSystem/QuietSwitch.hpp"
#include "app/UI/DesignSystem/QuietToggleRow.hpp"
#include "app/UI/Settings/ModulePage.hpp"
#include "app/UI/Settings/StatusLine.hpp"
#include "core/Storage/AppSettings.hpp"

#include <QCursor>
#include <QEnterEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <gtest/gtest.h>

namespace qm::test {
namespace {

// Holds one desk per test. The card tests use only entry() and leave the desk unopened.
class SwitcherView : public ::testing::Test {
protected:
    // Windows must be added before the switcher opens, in the order 1 to n. The last one added is
    // listed first: after open(3) the list is Window 3, Window 2, Window 1. The assertion at the
    // end returns from this helper only, not from the calling test.
    void open(int windows)
    {
        for (int i = 1; i <= windows; ++i) {
            desk.addWindow(static_cast<WindowID>(i), QStringLiteral("Window %1").arg(i));
        }
        desk.runtime().openSwitcher(true);
        ASSERT_NE(desk.view(), nullptr);
    }
    // Sends the event straight to the card, so the real pointer never moves. Only the global
    // position varies between calls, and that is what tells a moved pointer from a resting one.
    void enter(AltTabWindowCard* card, QPoint global)
    {
        QEnterEvent event(QPointF(5, 5), QPointF(5, 5), QPointF(global));
        QCoreApplication::sendEvent(card, &event);
    }
    // Builds an entry without a desk or an enumerator. The icon goes in through the fields at
    // construction, while the thumbnail is set afterwards on the finished entry.
    static std::shared_ptr<AltTabWindowEntry> entry(bool minimized, bool icon, bool thumbnail)
    {
        AltTabWindowEntry::Fields f;
        f.windowID = 9;
        f.appName = QStringLiteral("Editor");
        f.windowTitle = QStringLiteral("Notes");
        f.isMinimized = minimized;
        if (icon) {
            f.appIcon = QImage(48, 48, QImage::Format_ARGB32);
            f.appIcon.fill(Qt::blue);
        }
        auto e = std::make_shared<AltTabWindowEntry>(f);
        if (thumbnail) {
            QImage picture(480, 270, QImage::Format_RGB32);
            picture.fill(Qt::red);
            e->setThumbnail(picture);
        }
        return e;
    }

    AltTabDesk desk;
};

TEST_F(SwitcherView, ColumnsClampToOneToFourAndCardsSitInTheGrid)
{
    // Pairs of window count and expected columns: 0 windows still give 1 column, and 9 give no
    // more than 4.
    const std::pair<int, int> columns[] = {{0, 1}, {1, 1}, {3, 3}, {4, 4}, {9, 4}};
    for (const auto& [n, c] : columns) {
        EXPECT_EQ(AltTabSwitcherView::columnCount(n), c) << n;
    }
    open(5);
    AltTabSwitcherView* view = desk.view();
    view->resize(desk.panel().panel()->size());
    // The grid gets a fixed size of 892 - 32 = 860 pixels wide, so the geometry does not hang on
    // the panel's own layout. Four cards with three gaps of 12 leave at most (860 - 36) / 4 = 206
    // pixels a card.
    view->grid()->resize(892 - 32, 340);
    QCoreApplication::processEvents();
    const QRect first = view->cardGeometry(0);
    const QRect second = view->cardGeometry(1);
    const QRect fifth = view->cardGeometry(4);
    EXPECT_GE(first.width(), AltTabSwitcherView::minimumColumnWidth);
    EXPECT_LE(first.width(), AltTabSwitcherView::maximumColumnWidth);
    // QRect::right() is left + width - 1, so one more is taken off to get the true gap. With first
    // at 0 and 200 wide, right() is 199 and a second card at 212 gives 212 - 199 - 1 = 12.
    EXPECT_EQ(second.left() - first.right() - 1, 12);
    EXPECT_EQ(fifth.left(), first.left()); // second row
    EXPECT_EQ(fifth.top() - first.bottom() - 1, 12);
    EXPECT_EQ(view->countText(), QStringLiteral("5"));
}

TEST_F(SwitcherView, TheGridScrollsTheSelectedCardIntoViewAndBackOnWrapping)
{
    open(12);
    QScrollBar* bar = desk.view()->grid()->verticalScrollBar();
    // Without a scroll range the later wait for value() == maximum() would hold at once with both
    // at 0 and prove nothing.
    ASSERT_TRUE(waitUntil([&] { return bar->maximum() > 0; }));
    EXPECT_EQ(bar->value(), 0);
    // Index 11 is the last of the twelve cards, so selecting it has to bring the end of the grid
    // into view.
    desk.runtime().setSelectedIndex(11);
    EXPECT_TRUE(waitUntil([&] { return bar->value() == bar->maximum(); }, qm::test::patienceMs));
    desk.runtime().selectNext(); // wraps to the first card
    EXPECT_EQ(desk.runtime().selectedIndex(), 0);
    EXPECT_TRUE(waitUntil([&] { return bar->value() == 0; }, qm::test::patienceMs));
    desk.runtime().setSelectedIndex(40); // out of range: nothing scrolls
    EXPECT_EQ(bar->value(), 0);
}

// Over a thousand windows only the cards in view exist: wherever the grid scrolls, each
// shows the window at its place, and the selection, a hover, Q and a click act on that window.
TEST_F(SwitcherView, OverAThousandWindowsOnlyTheCardsInViewExistEachShowingTheWindowAtItsPlace)
{
    open(1000);
    AltTabSwitcherView* view = desk.view();
    QWidget* viewport = view->grid()->viewport();
    QScrollBar* bar = view->grid()->verticalScrollBar();
    ASSERT_TRUE(waitUntil([&] { return bar->maximum() > 0; }));
    ASSERT_TRUE(waitUntil([&] { return desk.runtime().windows().size() == 1000; }));
    EXPECT_EQ(view->countText(), QStringLiteral("1000"));
    // Checks the cards against the list by place. The entry of the first card gives the offset: if
    // it is window 988, card 11 must show window 999. The cards must therefore come in list order
    // without gaps, with just the one at the selected index marked and lying wholly inside the
    // viewport.
    const auto cardsShow = [&](int selected) {
        const AltTabWindowList& windows = desk.runtime().windows();
        const QList<AltTabWindowCard*> cards = view->cards();
        EXPECT_LE(cards.size(), 12) << "a few lines of cards, not one a window";
        // With no cards the offset is -1, the loop is skipped and the selectedInView check below
        // fails instead of the call to first() on an empty list.
        const qsizetype first = cards.isEmpty() ? -1 : windows.indexOf(cards.first()->entry());
        bool selectedInView = false;
        for (qsizetype i = 0; i < cards.size(); ++i) {
            // value() gives a null entry for a place past the end of the list, so a surplus card
            // shows up as a mismatch and not as an out-of-range access.
            EXPECT_EQ(cards[i]->entry(), windows.value(first + i)) << i;
            EXPECT_EQ(cards[i]->isSelected(), first + i == selected) << i;
            // The card's corner is mapped to viewport coordinates, which already include the
            // scroll offset, so the rectangle can be compared directly with viewport->rect().
            const QRect place(cards[i]->mapTo(viewport, QPoint()), cards[i]->size());
            selectedInView = selectedInView || (first + i == selected && viewport->rect().contains(place));
        }
        EXPECT_TRUE(selectedInView) << selected;
    };
    cardsShow(1);

    desk.runtime().setSelectedIndex(999);
    ASSERT_TRUE(waitUntil([&] { return bar->value() == bar->maximum(); }, qm::test::patienceMs));
    cardsShow(999);

    // A card of the line above the last: in view whole.
    AltTabWindowCard* hovered = view->cards().value(view->cards().size() - 5);
    // Null when fewer than five cards exist. With four columns the last line holds windows 996 to
    // 999, so the fifth card from the end shows window 995.
    ASSERT_NE(hovered, nullptr);
    // The offset from the resting pointer makes this count as a movement; an enter event at the
    // pointer's own place would not select.
    enter(hovered, QCursor::pos() + QPoint(40, 3));
    EXPECT_EQ(desk.runtime().selectedIndex(), desk.runtime().windows().indexOf(hovered->entry()));
    const int index = desk.runtime().selectedIndex();
    // This copy of the shared pointer keeps the entry alive after its window has left the list, so
    // its id and identity can still be compared below.
    const std::shared_ptr<AltTabWindowEntry> closing = desk.runtime().windows()[index];
    desk.press(Qt::Key_Q);
    // Widgets given to deleteLater() wait for this event. Delivering it now destroys them before
    // the cards are looked at again.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_EQ(desk.runtime().windows().size(), 999);
    EXPECT_EQ(view->countText(), QStringLiteral("999"));
    EXPECT_EQ(desk.h.windows->window(closing->windowID()), nullptr);
    for (AltTabWindowCard* card : view->cards()) {
        EXPECT_NE(card->entry(), closing);
    }
    // The selection keeps its index over the closing, so the window that followed moves into that
    // place: with 995 closed, the former 996 is now selected at 995.
    cardsShow(index);

    AltTabWindowCard* last = view->cards().last();
    // The id is read before the click, since the click closes the panel that holds the card.
    const WindowID chosen = last->entry()->windowID();
    QTest::mouseClick(last, Qt::LeftButton, {}, QPoint(100, 60));
    EXPECT_TRUE(desk.panelGone());
    EXPECT_EQ(desk.h.windows->activeWindow(), chosen);
}

TEST_F(SwitcherView, TheFooterNamesTheSelectedWindowAndTheKeys)
{
    open(3);
    AltTabSwitcherView* view = desk.view();
    // Index 1 of the list Window 3, Window 2, Window 1 is Window 2.
    EXPECT_EQ(view->selectedLine(), QStringLiteral("QmEditor \u2014 Window 2"));
    EXPECT_EQ(view->hintText(),
              KeyHintText::breakingBetweenHints(QStringLiteral(
                  "\u2190/\u2192 Navigate \u00B7 Return Switch \u00B7 M Minimize \u00B7 Q Close \u00B7 Esc Close")));
    EXPECT_TRUE(view->cards()[1]->isSelected());
    // Index 7 lies past the three windows: the selection then names no window, so the footer is
    // empty and no card is marked.
    desk.runtime().setSelectedIndex(7);
    EXPECT_TRUE(view->selectedLine().isEmpty());
    for (AltTabWindowCard* card : view->cards()) {
        EXPECT_FALSE(card->isSelected());
    }
}

TEST(SwitcherFooter, TheKeysGoUnderTheSelectedWindowWhereTheyWouldCrowdItAndStayAsTheSelectionMoves)
{
    // Two windows make a switcher too narrow for the English keys beside a third of the
    // line; four leave room.
    for (const auto& [windows, beside] : {std::pair{2, false}, std::pair{4, true}}) {
        SCOPED_TRACE(windows);
        // Each case needs a desk of its own, because the number of windows decides how wide the
        // switcher is.
        AltTabDesk desk;
        for (int i = 1; i <= windows; ++i) {
            // Only window 1 has the long title. With two windows it is last in the list, so index
            // 0 is the short title and index 1 the long one, and moving between them would shift
            // the footer if its layout followed the text.
            desk.addWindow(static_cast<WindowID>(i), i == 1 ? QStringLiteral("A title much longer than the footer %1")
                                                                   .arg(QString(80, QLatin1Char('x')))
                                                            : QStringLiteral("Notes"));
        }
        desk.runtime().openSwitcher(true);
        AltTabSwitcherView* view = desk.view();
        ASSERT_NE(view, nullptr);
        // Delivers the pending layout requests, then tests whether the view has taken the panel's
        // width and the grid has a height. Measuring earlier could read sizes from before the
        // layout.
        const auto settled = [&] {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
            return view->width() == desk.panel().panel()->width() && view->grid()->height() > 0;
        };
        ASSERT_TRUE(waitUntil(settled));
        EXPECT_EQ(view->keysBesideSelectedLine(), beside);
        // The footer and the grid share the view's height, so a footer that changed between one
        // line and two would show up as a different grid height.
        const int gridHeight = view->grid()->height();
        for (const int index : {0, 1}) {
            desk.runtime().setSelectedIndex(index);
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
            EXPECT_EQ(view->keysBesideSelectedLine(), beside) << index;
            EXPECT_EQ(view->grid()->height(), gridHeight) << index;
        }
    }
}

TEST_F(SwitcherView, TheLivePreviewPromptShowsOnlyWhenWantedAndUnreadableAndLeadsToPermissions)
{
    // A case pairs the screen recording grant and the live thumbnail preference with the prompt
    // expected from them. Only a missing grant together with a wanted preview gives a prompt.
    struct Case {
        bool readable;
        bool live;
        bool prompt;
    };
    for (const Case c : {Case{false, true, true}, Case{false, false, false}, Case{true, true, false}}) {
        // Has to come before the opening, where the prompt is decided. It also undoes the grant
        // that the previous pass gave further down.
        desk.h.probe->setScreenRecording(PermissionStatus{c.readable, c.readable ? QString() : QStringLiteral("x")});
        desk.runtime().setShowLiveThumbnails(c.live);
        desk.addWindow(1, QStringLiteral("One"));
        desk.runtime().openSwitcher(true);
        ASSERT_NE(desk.view(), nullptr);
        // isHidden() tells whether the prompt itself was hidden, whatever the state of its
        // parents, which isVisible() would mix in.
        EXPECT_EQ(!desk.view()->livePreviewPrompt()->isHidden(), c.prompt) << c.readable << c.live;
        // Decided once at opening: a grant given meanwhile changes nothing.
        desk.h.probe->setScreenRecording(PermissionStatus{true, {}});
        desk.h.coordinator->permissionManager().refreshStatus();
        EXPECT_EQ(!desk.view()->livePreviewPrompt()->isHidden(), c.prompt);
        if (c.prompt) {
            desk.view()->livePreviewPrompt()->click();
            EXPECT_TRUE(desk.panelGone());
            EXPECT_EQ(desk.h.coordinator->selectedSettingsDestination(), SettingsDestination::permissions());
        }
        // In the case with a prompt the click has closed the panel already, so dismissing must
        // also do no harm when nothing is open.
        desk.runtime().dismissSwitcher();
        EXPECT_TRUE(desk.panelGone());
    }
}

TEST_F(SwitcherView, HoverSelectsOnlyOnceThePointerMovesAndClicksAct)
{
    open(3);
    AltTabSwitcherView* view = desk.view();
    AltTabWindowCard* last = view->cards()[2];
    // The panel opened under a resting pointer: not a choice.
    enter(last, QCursor::pos());
    // The selection stays at the index the switcher opened with.
    EXPECT_EQ(desk.runtime().selectedIndex(), 1);
    // Hovering shows the controls even though the card is not selected.
    EXPECT_TRUE(last->showsControls());
    int changes = 0;
    // Counts the signals from here on, so that a second hover over the selected card can be told
    // from a real change; the index alone would be 2 either way.
    QObject::connect(&desk.runtime(), &AltTabModuleRuntime::selectedIndexChanged, [&] { ++changes; });
    enter(last, QCursor::pos() + QPoint(40, 3));
    enter(last, QCursor::pos() + QPoint(41, 3)); // already selected: no write
    EXPECT_EQ(desk.runtime().selectedIndex(), 2);
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(view->selectedLine(), QStringLiteral("QmEditor \u2014 Window 1"));

    // Minimising leaves the window in the list at its place, so the same card can be closed next.
    view->cards()[0]->minimizeButton()->click();
    EXPECT_TRUE(desk.runtime().windows()[0]->isMinimized());
    view->cards()[0]->closeButton()->click();
    EXPECT_EQ(desk.runtime().windows().size(), 2);
    // Stops the test here if the count is wrong, as the next line indexes the cards directly.
    ASSERT_EQ(view->cards().size(), 2);
    // After Window 3 is closed the list is Window 2, Window 1, so card 1 stands for window id 1.
    QTest::mouseClick(view->cards()[1], Qt::LeftButton, {}, QPoint(100, 150));
    EXPECT_TRUE(desk.panelGone());
    EXPECT_EQ(desk.h.windows->activeWindow(), WindowID(1));
}

TEST_F(SwitcherView, CardsShowThumbnailElseIconElseSymbolAndMarkMinimisedWindows)
{
    const LocalizationManager texts{AppLanguage::en};
    struct Case {
        bool minimized, icon, thumbnail;
        AltTabWindowCard::WellContent well;
        double opacity;
    };
    using W = AltTabWindowCard::WellContent;
    // The cases step through the order of preference: with neither picture the symbol shows, an
    // icon replaces it, and a thumbnail wins over an icon. The opacity depends on the minimised
    // state alone, 0.55 against 0.95.
    const Case cases[] = {
        {false, false, false, W::symbol, 0.95},
        {false, true, false, W::icon, 0.95},
        {true, true, false, W::icon, 0.55},
        {true, true, true, W::thumbnail, 0.55},
    };
    for (const Case& c : cases) {
        AltTabWindowCard card(entry(c.minimized, c.icon, c.thumbnail), texts);
        EXPECT_EQ(card.wellContent(), c.well);
        EXPECT_DOUBLE_EQ(card.iconOpacity(), c.opacity);
        EXPECT_EQ(card.subtitleText(),
                  c.minimized ? QStringLiteral("Editor \u00B7 Minimized") : QStringLiteral("Editor"));
        // No layout sizes a card that stands alone, so it needs a size before it is rendered.
        card.resize(200, AltTabWindowCard::preferredHeight());
        QImage shot(card.size(), QImage::Format_ARGB32);
        card.render(&shot); // paints every case without fault
    }
    // A card follows its entry: the picture arrives, the window is minimised.
    auto e = entry(false, true, false);
    AltTabWindowCard card(e, texts);
    // Neither hovered nor selected: no controls. Being selected is enough to bring them out.
    EXPECT_FALSE(card.showsControls());
    card.setSelected(true);
    EXPECT_TRUE(card.showsControls());
    QImage picture(300, 300, QImage::Format_RGB32);
    picture.fill(Qt::red);
    // The entry changes after the card was built. The card has to pick up both changes without
    // being given the entry again and without a turn of the event loop.
    e->setThumbnail(picture);
    e->setMinimized(true);
    EXPECT_EQ(card.wellContent(), AltTabWindowCard::WellContent::thumbnail);
    EXPECT_EQ(card.subtitleText(), QStringLiteral("Editor \u00B7 Minimized"));
    card.resize(200, AltTabWindowCard::preferredHeight());
    QImage shot(card.size(), QImage::Format_ARGB32);
    card.render(&shot);
    // The sample is at the middle of the card's 200 pixels of width. Pure red means the thumbnail
    // was painted at full strength, although the window is minimised and the icon opacity is
    // lowered.
    EXPECT_EQ(shot.pixelColor(100, 65), QColor(Qt::red));
}

// The minimise and close controls are filled discs with a minus and a cross cut out: over
// any preview, light or dark, each shows a solid disc and a mark inside it.
TEST_F(SwitcherView, TheCardsControlsAreFilledDiscsWithTheirMarkOverAnyPreview)
{
    const LocalizationManager texts{AppLanguage::en};
    // Pairs a button with its tooltip and a point to sample, so that one loop checks both
    // controls.
    struct Control {
        // A pointer to a member function, because the buttons belong to a card that is built anew
        // for each preview and palette.
        PlainSymbolButton* (AltTabWindowCard::*button)();
        const char* tip;
        // A point of the disc off its mark, from its centre (on both marks), as a fraction
        // of its radius.
        QPointF offMark;
    };
    // A minus runs across the centre, so a point 0.6 of the radius below it lies on the disc. A
    // cross runs along the diagonals, so a point straight to the right lies between its arms.
    const Control controls[] = {
        {&AltTabWindowCard::minimizeButton, "Minimize (M)", {0, 0.6}},
        {&AltTabWindowCard::closeButton, "Close (Q)", {0.6, 0}},
    };
    // Four previews and two palettes give eight renderings. White and black are the extremes, and
    // the middle grey is the hard one, as neither light nor dark paint is far from it.
    for (const QColor preview : {QColor(Qt::white), QColor(Qt::black), QColor(128, 128, 128), QColor(230, 230, 230)}) {
        for (bool dark : {false, true}) {
            auto e = entry(false, true, false);
            QImage picture(480, 270, QImage::Format_RGB32);
            picture.fill(preview);
            e->setThumbnail(picture);
            AltTabWindowCard card(e, texts);
            QPalette palette;
            palette.setColor(QPalette::Window, dark ? QColor(30, 30, 32) : QColor(236, 236, 236));
            palette.setColor(QPalette::WindowText, dark ? Qt::white : Qt::black);
            card.setPalette(palette);
            card.resize(200, AltTabWindowCard::preferredHeight());
            // The controls appear only on a hovered or selected card, so it is selected before
            // rendering.
            card.setSelected(true);
            QImage shot(card.size(), QImage::Format_ARGB32);
            // The image starts in the preview's colour, so a pixel the card leaves unpainted
            // counts as preview and not as part of a disc.
            shot.fill(preview);
            card.render(&shot);
            for (const Control& c : controls) {
                PlainSymbolButton* button = (card.*c.button)();
                EXPECT_EQ(button->toolTip(), QString::fromUtf8(c.tip));
                // The card itself is never shown, so isVisible() would be false. isVisibleTo()
                // asks whether the button would be visible if the card were.
                ASSERT_TRUE(button->isVisibleTo(&card));
                const QRectF box(button->geometry());
                // Half the symbol's size, less a tenth to stay clear of its edge. For a symbol of
                // 20 pixels that is 9, and a fraction of 0.6 lands 5.4 pixels from the centre.
                const double radius = QuietSymbol::pixelSize(13) / 2.0 * 0.9;
                auto at = [&](QPointF fraction) {
                    return shot.pixelColor((box.center() + fraction * radius).toPoint());
                };
                // Sum of the differences in red, green and blue, from 0 for equal colours to 765
                // for black against white. For greys, more than 180 means over 60 steps in each
                // channel.
                auto apart = [](QColor a, QColor b) {
                    return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green())
                        + std::abs(a.blue() - b.blue());
                };
                const std::string where = std::string(c.tip) + " over " + preview.name().toStdString()
                    + (dark ? " dark" : " light");
                // The centre lies on the mark and the other point on the disc, so a strong
                // difference between them shows that the mark can be read.
                EXPECT_GT(apart(at(c.offMark), at({0, 0})), 180) << where;
                // Counts the pixels of the button's box that differ clearly from the preview. More
                // than a quarter must do so, over 100 in a box of 20 by 20, which a thin outline
                // or the mark alone would hardly reach.
                int standingOut = 0;
                const QRect pixels = box.toRect();
                // QRect's bottom() and right() are the last pixels inside, hence the <= in both
                // loops.
                for (int y = pixels.top(); y <= pixels.bottom(); ++y) {
                    for (int x = pixels.left(); x <= pixels.right(); ++x) {
                        standingOut += apart(shot.pixelColor(x, y), preview) > 150 ? 1 : 0;
                    }
                }
                EXPECT_GT(standingOut, pixels.width() * pixels.height() / 4) << where;
            }
        }
    }
}

class SettingsView : public ::testing::Test {
protected:
    // Takes the page from the runtime as its owner would and shows it. The cast is unchecked and
    // relies on the runtime making an AltTabSettingsView. The page is a local of the test, so it
    // is destroyed before the desk whose runtime it works on.
    std::unique_ptr<AltTabSettingsView> make()
    {
        auto view = std::unique_ptr<AltTabSettingsView>(
            static_cast<AltTabSettingsView*>(desk.runtime().makeSettingsView().release()));
        view->show();
        return view;
    }
    AltTabDesk desk;
};

TEST_F(SettingsView, PermissionRowsFollowTheGrants)
{
    auto view = make();
    // With both grants in place the whole card is hidden, not just its rows.
    EXPECT_TRUE(view->permissionCard()->isHidden());
    desk.h.probe->setScreenRecording(PermissionStatus{false, QStringLiteral("x")});
    // The first of two ways to a fresh status: an explicit refresh reaches a page that is already
    // open.
    desk.h.coordinator->permissionManager().refreshStatus();
    EXPECT_FALSE(view->permissionCard()->isHidden());
    EXPECT_TRUE(view->accessibilityRow()->isHidden());
    EXPECT_FALSE(view->screenRecordingRow()->isHidden());
    // No refresh follows this change, so only the new showing below can bring it to the page.
    desk.h.probe->setAccessibility(PermissionStatus{false, QStringLiteral("x")});
    view->hide();
    view->show(); // each showing reads the grants again
    EXPECT_FALSE(view->accessibilityRow()->isHidden());
}

TEST_F(SettingsView, SwitchesWriteThePreferencesAndTheSentenceFollowsTheShortcut)
{
    auto view = make();
    EXPECT_EQ(view->openSentence(), QStringLiteral("Press Alt+Tab to open anywhere."));
    // The click must reach both the runtime and the stored settings; the next two checks read them
    // separately.
    view->liveThumbnailsRow()->toggle()->click();
    EXPECT_FALSE(desk.runtime().showLiveThumbnails());
    EXPECT_FALSE(desk.h.settingsOnDisk().altTabLiveThumbnails);
    // The other direction: a change made in the runtime has to move the switch on the open page.
    desk.runtime().setIncludeMinimizedWindows(false);
    EXPECT_FALSE(view->includeMinimizedRow()->isOn());
    desk.h.coordinator->updateModuleHotkey(ModuleID::alttab, HotkeyDescriptor::parse(QStringLiteral("⌃⌥Tab")));
    EXPECT_EQ(view->openSentence(), QStringLiteral("Press Ctrl+Alt+Tab to open anywhere."));

    // With no windows the button opens no panel and explains itself with a toast.
    static_cast<QuietButton*>(view->openButton())->click();
    EXPECT_FALSE(desk.runtime().panelController()->isVisible());
    EXPECT_EQ(desk.h.coordinator->toastManager().currentMessage(),
              QStringLiteral("No open windows available to switch"));
    desk.addWindow(1, QStringLiteral("One"));
    // Alt counts as held while the button is clicked. An opening from the page must still not wait
    // for the release of a key, or letting go of Alt would commit a choice nobody made.
    desk.h.panelWindowing->setHeldModifiers(Qt::AltModifier);
    static_cast<QuietButton*>(view->openButton())->click();
    EXPECT_TRUE(desk.runtime().panelController()->isVisible());
    EXPECT_FALSE(desk.runtime().isCommitOnReleaseArmed());
}

TEST_F(SettingsView, ARefusedShortcutIsExplainedOnceAndGoesAsSoonAsItWorks)
{
    // Made while the shortcut still works, so the warning has to appear on a page that is already
    // open.
    ModulePage page(*desk.h.coordinator, ModuleID::alttab);
    EXPECT_TRUE(page.shortcutWarning()->isHidden());
    desk.h.hotkeys->takenElsewhere(48, HotkeyDescriptor::optionMask);
    // Turning the module off and on makes it ask for its shortcut again, and that request now
    // meets the refusal.
    desk.h.coordinator->setModuleEnabled(false, ModuleID::alttab);
    desk.h.coordinator->setModuleEnabled(true, ModuleID::alttab);
    ASSERT_FALSE(page.shortcutWarning()->isHidden());
    const QString said = page.shortcutWarning()->message();
    // Only the start of the message is compared, which leaves its ending free. U+2028 is a line
    // separator, so the reason and the hint stand on separate lines of one text.
    EXPECT_TRUE(said.startsWith(QStringLiteral("Alt+Tab is not active: the desktop did not accept it (used by another "
                                               "application)\u2028Another program holds it, often the window manager")))
        << said.toStdString();
    EXPECT_FALSE(page.recorder()->conflictLabel()) << "said once, under the recorder, not beside it again";
    // A page made later shows it too.
    ModulePage later(*desk.h.coordinator, ModuleID::alttab);
    EXPECT_FALSE(later.shortcutWarning()->isHidden());

    // Freed in the window manager, then off and on: gone from the open page.
    desk.h.hotkeys->freedElsewhere(48, HotkeyDescriptor::optionMask);
    desk.h.coordinator->setModuleEnabled(false, ModuleID::alttab);
    desk.h.coordinator->setModuleEnabled(true, ModuleID::alttab);
    // Both pages drop the warning in place, without being rebuilt or shown again.
    EXPECT_TRUE(page.shortcutWarning()->isHidden());
    EXPECT_TRUE(later.shortcutWarning()->isHidden());
}

} // namespace
} // namespace qm::test
