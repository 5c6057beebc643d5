/*
 * Exercises the launcher's list, category chips and query prompt through keys, clicks and wheel
 * events. Most tests build the view directly over the runtime's store and record its launch
 * callback in a list, so they see what would be launched without opening anything. The order is
 * fixed: make() stores the links and sets up the runtime, a language is chosen if needed, and then
 * showView() creates the view. The last test goes through the runtime's own panel instead, because
 * it checks closing and reopening.
 */
#include "QuickLinkTestSupport.hpp"

#include "app/Modules/QuickLink/QuickLinkCategoryChip.hpp"
#include "app/Modules/QuickLink/QuickLinkCategoryStrip.hpp"
#include "app/Modules/QuickLink/QuickLinkInspection.hpp"
#include "app/Modules/QuickLink/QuickLinkStore.hpp"
#include "app/UI/DesignSystem/PlainSymbolButton.hpp"
#include "app/UI/DesignSystem/QuietButton.hpp"

#include <QApplication>
#include <QLineEdit>
#include <QListView>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>

using namespace qm;
using namespace qm::test;

namespace {

// The optional keeps a plain link, launched with nullopt, distinct from one launched with a query
// text. The defaulted comparison lets a test compare the whole list of launches at once, which
// also catches a second, unwanted launch.
struct Launch {
    QString title;
    std::optional<QString> query;
    bool operator==(const Launch&) const = default;
};

class LauncherViewTest : public QuickLinkTest {
protected:
    void open(const QList<QuickLinkItem>& stored)
    {
        make(stored);
        showView();
    }
    // Separate from open() so that a test can change the language first, or build a new view over
    // the same store. The view it replaces is destroyed only after the new one has been
    // constructed. launches is not emptied here.
    void showView()
    {
        view = std::make_unique<QuickLinkLauncherView>(
            runtime().store(), runtime().inspector(), h.coordinator->localization(), h.coordinator->toastManager(),
            [this](const QuickLinkItem& item, const std::optional<QString>& query) {
                launches.append({item.title, query});
            },
            [this] { ++dismissals; });
        view->show();
    }
    // Keys go to the filter field unless a target is given, so the tests move the selection and
    // press Return from the field where the user types.
    void key(Qt::Key k, QWidget* target = nullptr) { QTest::keyClick(target ? target : view->filterField(), k); }
    QuickLinkItem item(const QString& title) const
    {
        for (const QuickLinkItem& i : view->shownItems())
            if (i.title == title)
                return i;
        return {};
    }

    // As a member of the derived fixture, the view is destroyed before the members of the base
    // fixture, from whose objects it was built.
    std::unique_ptr<QuickLinkLauncherView> view;
    QList<Launch> launches;
    int dismissals = 0;
};

// Categories alternate A, B, A, B, A, so there are three chips: all, A and B. Only Five, the last
// row, holds a placeholder and so asks for a query.
QList<QuickLinkItem> five()
{
    return {makeLink("One", "https://1.test", "A"), makeLink("Two", "https://2.test", "B"),
            makeLink("Three", "https://3.test", "A"), makeLink("Four", "https://4.test", "B"),
            makeLink("Five", "https://5.test/?q={query}", "A")};
}

} // namespace

TEST_F(LauncherViewTest, ArrowsWrapAndTypingOrAChipSelectsTheFirstRowAgain)
{
    open(five());
    EXPECT_EQ(view->effectiveSelection(), 0);
    key(Qt::Key_Up);
    EXPECT_EQ(view->effectiveSelection(), 4) << "up from the first selects the last";
    key(Qt::Key_Down);
    EXPECT_EQ(view->effectiveSelection(), 0) << "down from the last selects the first";
    key(Qt::Key_Down);
    key(Qt::Key_Down);
    QTest::keyClicks(view->filterField(), QStringLiteral("t"));
    EXPECT_EQ(runtime().store().searchQuery(), QStringLiteral("t"));
    EXPECT_EQ(view->selectedIndex(), 0);
    // Moves the selection off the first row, since otherwise the chip's reset to 0 could not be
    // told from no change.
    key(Qt::Key_Down);
    ASSERT_EQ(view->chips().size(), 3);
    // Chip 0 stands for all categories, 1 for A and 2 for B. B holds Two and Four, hence the two
    // items in the footer.
    view->chips().at(2)->click();
    EXPECT_EQ(runtime().store().selectedCategory(), QStringLiteral("B"));
    EXPECT_TRUE(view->chips().at(2)->isSelectedChip());
    EXPECT_EQ(view->selectedIndex(), 0);
    EXPECT_EQ(view->footerCount(), QStringLiteral("2 items"));
}

// Links imported one folder per category give a chip for every link: only the chips on
// screen are made, the row scrolls on to the last one, and that chip lists its own link.
TEST_F(LauncherViewTest, AChipForEveryLinkMakesOnlyTheChipsOnScreen)
{
    constexpr int count = 5000;
    QList<QuickLinkItem> links;
    for (int i = 0; i < count; ++i) {
        links << makeLink(QStringLiteral("Link %1").arg(i), QStringLiteral("https://%1.test").arg(i),
                          QStringLiteral("Folder %1").arg(i));
    }
    open(links);
    // 5000 categories would need 5001 chips with the one for all links. The bound of 40 leaves
    // room for differing chip widths while still catching a row that makes them all.
    ASSERT_LT(view->chips().size(), 40) << "chips for " << count << " categories";
    EXPECT_EQ(view->chips().first()->category(), QuickLinkStore::allCategory);
    EXPECT_TRUE(view->chips().first()->isSelectedChip());
    EXPECT_EQ(view->chips().at(1)->category(), QStringLiteral("Folder 0"));

    // One jump to the maximum is not enough: arriving there measures more chips, which can push
    // the maximum further out. The loop repeats until value and maximum agree, and the limit of
    // 100 steps keeps a range that never settles from hanging the test.
    QScrollBar* bar = view->findChild<QuickLinkCategoryStrip*>()->horizontalScrollBar();
    // The range grows as the chips scrolled past are measured.
    for (int step = 0; step < 100 && bar->value() < bar->maximum(); ++step)
        bar->setValue(bar->maximum());
    EXPECT_LT(view->chips().size(), 40) << "chips at the end of the row";
    QuickLinkCategoryChip* last = view->chips().last();
    ASSERT_EQ(last->category(), links.last().category);
    const QWidget* strip = last->parentWidget();
    // QRect::right() is the last pixel inside the rectangle, hence the extra 1. In a strip 400
    // wide with a right margin of 10, for example, the chip would have to end at pixel 389.
    EXPECT_EQ(last->geometry().right(), strip->width() - 1 - QuickLinkCategoryStrip::margins.right())
        << "the last chip whole in view";
    last->click();
    EXPECT_EQ(runtime().store().selectedCategory(), links.last().category);
    ASSERT_EQ(view->shownItems().size(), 1);
    EXPECT_EQ(view->shownItems().first().title, links.last().title);
    EXPECT_TRUE(view->chips().last()->isSelectedChip());
}

// A plain wheel over the chips moves the row on, as over any list: turned towards the user
// it goes on towards the row's end, which in Arabic lies to the left; a sideways wheel or a
// touchpad's swipe moves the row the way it goes; a touchpad's pixels move it by as many.
TEST_F(LauncherViewTest, TheWheelMovesTheChipsAlongTheRowInEitherDirection)
{
    QList<QuickLinkItem> links;
    for (int i = 0; i < 60; ++i) {
        links << makeLink(QStringLiteral("Link %1").arg(i), QStringLiteral("https://%1.test").arg(i),
                          QStringLiteral("Folder %1").arg(i));
    }
    // The angles follow Qt's signs: a positive y is a turn away from the user, a positive x a turn
    // to the left. pixels stays null for an ordinary wheel and is filled only for a touchpad.
    struct Case {
        const char* what;
        bool arabic;
        QPoint angle;
        QPoint pixels;
        Qt::KeyboardModifiers modifiers;
        int along; // +1 on towards the row's end, -1 back towards its start
    };
    const Case cases[] = {
        {"wheel down", false, {0, -120}, {}, Qt::NoModifier, +1},
        {"wheel up", false, {0, 120}, {}, Qt::NoModifier, -1},
        {"wheel left", false, {120, 0}, {}, Qt::NoModifier, -1},
        {"wheel right", false, {-120, 0}, {}, Qt::NoModifier, +1},
        {"wheel down with Alt, turned sideways", false, {-120, 0}, {}, Qt::AltModifier, +1},
        {"touchpad down", false, {0, -40}, {0, -30}, Qt::NoModifier, +1},
        {"Arabic: wheel down", true, {0, -120}, {}, Qt::NoModifier, +1},
        {"Arabic: wheel up", true, {0, 120}, {}, Qt::NoModifier, -1},
        {"Arabic: wheel left", true, {120, 0}, {}, Qt::NoModifier, +1},
        {"Arabic: wheel right", true, {-120, 0}, {}, Qt::NoModifier, -1},
        {"Arabic: touchpad swipe left", true, {40, 0}, {30, 0}, Qt::NoModifier, +1},
    };
    make(links);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The language is set before the view is built, so each case starts with a view laid out
        // in its own direction over the same links.
        h.coordinator->localization().setLanguage(c.arabic ? AppLanguage::ar : AppLanguage::en, false);
        showView();
        auto* strip = view->findChild<QuickLinkCategoryStrip*>();
        QScrollBar* bar = strip->horizontalScrollBar();
        ASSERT_GT(bar->maximum(), 300);
        // With a maximum above 300, a value of 150 leaves at least 150 on either side. The
        // touchpad's 30 pixels therefore cannot be cut short at an end, and a wheel step has room
        // to show its sign.
        bar->setValue(150); // room both ways
        // Keeps one chip and its place from before the event, so that the shift seen on screen can
        // be checked apart from the bar's value.
        QuickLinkCategoryChip* chip = view->chips().at(1);
        const int chipAt = chip->x();
        const int at = bar->value();
        // Over a chip (one the window system sends goes on from the chip to the row).
        const QPointF over = QRectF(chip->geometry()).center();
        // Qt takes the pixel delta before the angle delta here; swapping the two would make an
        // ordinary wheel look like a touchpad.
        QWheelEvent wheel(over, strip->viewport()->mapToGlobal(over), c.pixels, c.angle, Qt::NoButton, c.modifiers,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(strip->viewport(), &wheel);
        const int moved = bar->value() - at;
        // Reduces the movement to its sign, because the distance of a wheel step is not fixed by
        // this test. A move from 150 to 210, for example, gives 60 and counts as +1.
        EXPECT_EQ(moved > 0 ? 1 : moved < 0 ? -1 : 0, c.along) << moved;
        if (!c.pixels.isNull()) {
            EXPECT_EQ(std::abs(moved), 30) << "a touchpad's pixels";
        }
        // What shows moves with a sideways wheel: left brings what lies left into view.
        if (c.angle.y() == 0 && c.modifiers == Qt::NoModifier) {
            // The pointer is only compared until the chip is known to be still in the list, so the
            // position of a chip that has scrolled out is not read. A left turn, with x at 120,
            // must raise chip->x() in both languages, although the bar's value falls in English
            // and rises in Arabic.
            const int shifted = view->chips().contains(chip) ? chip->x() - chipAt : 0;
            EXPECT_EQ(shifted > 0 ? 1 : -1, c.angle.x() > 0 ? 1 : -1) << shifted;
        }
    }
}

TEST_F(LauncherViewTest, InArabicTheChipsRunFromTheRight)
{
    make(five());
    // Comes between make() and showView(), which is why open() is not used: the view has to be
    // created with Arabic already set.
    h.coordinator->localization().setLanguage(AppLanguage::ar, false);
    showView();
    ASSERT_EQ(view->chips().size(), 3);
    const QWidget* strip = view->chips().first()->parentWidget();
    // The margins are mirrored along with the row: the left one, which comes before the first
    // chip, lies at the right edge in Arabic.
    EXPECT_EQ(view->chips().first()->geometry().right(), strip->width() - 1 - QuickLinkCategoryStrip::margins.left());
    EXPECT_LT(view->chips().at(1)->geometry().right(), view->chips().first()->geometry().left());
}

TEST_F(LauncherViewTest, ASelectionBeyondAShrunkenListDrawsAndOpensTheLastRow)
{
    open(five());
    key(Qt::Key_Up);
    ASSERT_EQ(view->selectedIndex(), 4);
    // A false result means the save succeeded. The links are written past the store, so it still
    // holds five until reload() reads the two.
    ASSERT_FALSE(h.seed.saveQuickLinks(five().mid(0, 2)));
    runtime().store().reload();
    EXPECT_EQ(view->selectedIndex(), 4) << "never written back";
    // The stored index 4 is limited to the last of two rows, 1, and Return acts on that limited
    // index, so Two is launched.
    EXPECT_EQ(view->effectiveSelection(), 1);
    key(Qt::Key_Return);
    EXPECT_EQ(launches, (QList<Launch>{{"Two", std::nullopt}}));
}

TEST_F(LauncherViewTest, ATemplatePromptsForItsQueryAndLaunchesTheTrimmedTextOnce)
{
    open(five());
    // Up from the first row wraps to the last, Five, the one link with a placeholder.
    key(Qt::Key_Up);
    key(Qt::Key_Return);
    ASSERT_TRUE(view->activeQueryItem());
    EXPECT_EQ(view->activeQueryItem()->title, QStringLiteral("Five"));
    EXPECT_EQ(view->queryArgument(), QString());
    EXPECT_EQ(view->promptPlaceholder(), QStringLiteral("Enter query for Five..."));
    EXPECT_FALSE(view->searchButton()->isEnabled());
    EXPECT_TRUE(launches.isEmpty());

    QTest::keyClicks(view->queryField(), QStringLiteral("   "));
    EXPECT_FALSE(view->searchButton()->isEnabled());
    key(Qt::Key_Return, view->queryField());
    EXPECT_TRUE(launches.isEmpty()) << "a blank query launches nothing";

    // The three blanks typed earlier are still in the field, so it now holds blanks on both sides
    // of the text. The launch must carry "qt widgets" with both ends trimmed and the inner space
    // kept.
    QTest::keyClicks(view->queryField(), QStringLiteral("qt widgets  "));
    EXPECT_TRUE(view->searchButton()->isEnabled());
    key(Qt::Key_Return, view->queryField());
    EXPECT_EQ(launches, (QList<Launch>{{"Five", QStringLiteral("qt widgets")}}));
    EXPECT_TRUE(view->activeQueryItem()) << "the runtime closes the panel on success";
}

TEST_F(LauncherViewTest, BackReturnsToTheListAsItWas)
{
    open(five());
    runtime().store().setSelectedCategory(QStringLiteral("A"));
    // Category A lists One, Three and Five, so two steps down from row 0 reach the template at row
    // 2.
    key(Qt::Key_Down);
    key(Qt::Key_Down);
    key(Qt::Key_Return);
    ASSERT_TRUE(view->activeQueryItem());
    view->backButton()->click();
    EXPECT_FALSE(view->activeQueryItem());
    EXPECT_EQ(runtime().store().selectedCategory(), QStringLiteral("A"));
    EXPECT_EQ(view->selectedIndex(), 2);
    // Works as a second check that the selection survived: Return opens the prompt again only
    // because Five is still selected. The prompt's other way back is then tried.
    key(Qt::Key_Return);
    view->promptBackButton()->click();
    EXPECT_FALSE(view->activeQueryItem());
}

TEST_F(LauncherViewTest, AClickOnAPlainLinkLaunchesItWithoutAQuery)
{
    open(five());
    QListView* list = view->list();
    const QRect second = list->visualRect(list->model()->index(1, 0));
    // The click goes to the viewport because that is the widget in which a Qt item view receives
    // mouse events, and visualRect() gives its result in the viewport's coordinates.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, second.center());
    EXPECT_EQ(launches, (QList<Launch>{{"Two", std::nullopt}}));
}

TEST_F(LauncherViewTest, TheClearButtonShowsForAnyTextBlanksIncluded)
{
    open(five());
    // isVisibleTo() tells whether the button itself is hidden relative to the view, whatever the
    // state of the window around it.
    EXPECT_FALSE(view->clearButton()->isVisibleTo(view.get()));
    QTest::keyClicks(view->filterField(), QStringLiteral(" "));
    EXPECT_TRUE(view->clearButton()->isVisibleTo(view.get()));
    EXPECT_EQ(view->shownItems().size(), 5) << "a blank search keeps every link";
    view->clearButton()->click();
    EXPECT_EQ(view->filterField()->text(), QString());
    EXPECT_FALSE(view->clearButton()->isVisibleTo(view.get()));
}

// Uses the base fixture, so the panel under test is the one the runtime opens and closes, not a
// view built by the test.
TEST_F(QuickLinkTest, EscapeClosesTheWholePanelAlsoInPromptMode)
{
    make(five());
    runtime().triggerPrimaryAction();
    ASSERT_TRUE(launcher());
    // The last row is the template Five, so activating it enters the prompt, and Escape is then
    // pressed in the query field rather than in the list.
    launcher()->activate(launcher()->shownItems().last());
    ASSERT_TRUE(launcher()->activeQueryItem());
    QTest::keyClick(launcher()->queryField(), Qt::Key_Escape);
    // Polls for the panel to disappear instead of requiring it to be gone as soon as the key press
    // returns.
    EXPECT_TRUE(waitUntil([&] { return !runtime().launcherController().isVisible(); }));

    runtime().triggerPrimaryAction();
    // The launcher is asked for again after reopening, so nothing relies on a pointer from the
    // first opening.
    ASSERT_TRUE(launcher());
    EXPECT_FALSE(launcher()->activeQueryItem()) << "each opening starts in the list";
    EXPECT_EQ(launcher()->effectiveSelection(), 0);
}
