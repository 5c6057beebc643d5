// The history panel's content, its rows and preview, on the offscreen platform.

#include "ClipboardDesk.hpp"

#include "app/App/PiecedPlainTextEdit.hpp"
#include "app/Modules/Clipboard/ClipboardFilesModel.hpp"
#include "app/Modules/Clipboard/ClipboardFilterChip.hpp"
#include "app/Modules/Clipboard/ClipboardHistoryModel.hpp"
#include "app/Modules/Clipboard/ClipboardItemRow.hpp"
#include "app/Modules/Clipboard/ClipboardItemRowDelegate.hpp"
#include "app/Modules/Clipboard/ClipboardPopoverView.hpp"
#include "app/Modules/Clipboard/ClipboardPreviewPane.hpp"
#include "app/Modules/Clipboard/HexColor.hpp"
#include "app/UI/DesignSystem/PlainSymbolButton.hpp"
#include "app/UI/DesignSystem/QuietButton.hpp"
#include "core/I18n/LocalizationManager.hpp"

#include <QLineEdit>
#include <QListView>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QSemaphore>
#include <QTest>
#include <gtest/gtest.h>

using namespace qm;
using qm::test::ClipboardDesk;
using qm::test::pngOf;
using qm::test::waitUntil;

namespace {

// One call of the paste callback, as the tests record it. The defaulted equality lets a test
// compare the whole list at once, so a paste too many, one missing or one out of order fails as
// surely as a wrong id.
struct Pasted {
    QUuid id;
    bool plainText;
    bool operator==(const Pasted&) const = default;
};

// Members are destroyed in reverse order, so the view goes before the desk whose store, image
// loader and localization it was given. Keep desk declared ahead of view.
class ClipboardPanelTest : public ::testing::Test {
protected:
    // The content over the store, shown, with the given rows (newest first).
    ClipboardPopoverView& open(const QStringList& texts)
    {
        desk.make();
        // Each text is inserted ten further back than the one before (0, 10, 20), so ids[n] is the
        // id of row n in the list as shown.
        for (qsizetype i = 0; i < texts.size(); ++i)
            ids << desk.insertText(texts[i], static_cast<int>(i) * 10).id;
        // The reload stands between the inserts and the making of the view, so that the view opens
        // on the filled list with its first row selected.
        desk.reload();
        view = std::make_unique<ClipboardPopoverView>(
            desk.store(), desk.runtime().images(), desk.runtime().applicationNames(),
            desk.h.coordinator->localization(), desk.h.coordinator->toastManager(),
            [this](const ClipboardItem& item, bool plain) {
                pasted << Pasted{item.id, plain};
            },
            [this] { ++dismissed; });
        view->show();
        return *view;
    }
    // Sends the press straight to the search field, where the panel's keys are typed. A key event
    // starts out accepted, so false means that something on its way ignored it; the result
    // therefore tells whether the panel took the key.
    bool key(int k, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QKeyEvent press(QEvent::KeyPress, k, modifiers);
        return QApplication::sendEvent(view->searchField(), &press) && press.isAccepted();
    }
    // The id is handed out in an optional, so a test compares it with a plain id and "nothing
    // selected" simply fails to match.
    std::optional<QUuid> selected()
    {
        return desk.store().selectedItem() ? std::optional(desk.store().selectedItem()->id) : std::nullopt;
    }

    ClipboardDesk desk;
    std::unique_ptr<ClipboardPopoverView> view;
    QList<QUuid> ids;
    QList<Pasted> pasted;
    int dismissed = 0;
};

TEST_F(ClipboardPanelTest, ArrowsWrapFromTheSelectionAndReturnPastesIt)
{
    open({"one", "two", "three"});
    EXPECT_EQ(selected(), ids[0]) << "the first row, without a choice made";
    key(Qt::Key_Down);
    EXPECT_EQ(selected(), ids[1]);
    // From row 1, the first Up goes to row 0 and the second passes the top and lands on row 2.
    key(Qt::Key_Up);
    key(Qt::Key_Up);
    EXPECT_EQ(selected(), ids[2]) << "up from the first wraps to the last";
    key(Qt::Key_Down);
    EXPECT_EQ(selected(), ids[0]) << "down from the last wraps to the first";
    key(Qt::Key_Return);
    // Shift asks for plain text, and the keypad's Enter must count as Return. Neither paste moves
    // the selection, so both records carry ids[0].
    key(Qt::Key_Enter, Qt::ShiftModifier);
    EXPECT_EQ(pasted, (QList<Pasted>{{ids[0], false}, {ids[0], true}}));
    key(Qt::Key_Escape);
    EXPECT_EQ(dismissed, 1);
}

TEST_F(ClipboardPanelTest, WithOneRowArrowsKeepItAndWithNoneReturnIsNotTaken)
{
    open({"only"});
    key(Qt::Key_Down);
    key(Qt::Key_Up);
    EXPECT_EQ(selected(), ids[0]);
    // Setting the text sends the same change signal as typing does. The checks below do not wait,
    // so a search over so small a history has to be answered before setText returns.
    view->searchField()->setText("no such text");
    EXPECT_TRUE(view->showsEmptyState());
    EXPECT_EQ(view->footerCount(), "0 items");
    EXPECT_TRUE(key(Qt::Key_Down)) << "arrows are taken with an empty list too";
    // With no row to paste, the press must come back unaccepted, in contrast to the arrow above
    // it.
    EXPECT_FALSE(key(Qt::Key_Return));
    EXPECT_TRUE(pasted.isEmpty());
}

TEST_F(ClipboardPanelTest, EachEditSearchesAndTheClearButtonEmptiesTheField)
{
    ClipboardPopoverView& v = open({"apple", "banana", "avocado"});
    EXPECT_TRUE(v.clearButton()->isHidden());
    EXPECT_EQ(v.footerCount(), "3 items");
    // "a" is in all three texts and "av" only in "avocado", so a single row shows that the second
    // edit's search took the place of the first's.
    v.searchField()->setText("a");
    v.searchField()->setText("av");
    EXPECT_EQ(desk.store().items().size(), 1);
    EXPECT_EQ(v.footerCount(), "1 item");
    EXPECT_FALSE(v.clearButton()->isHidden());
    v.clearButton()->click();
    EXPECT_EQ(v.searchField()->text(), QString());
    EXPECT_EQ(desk.store().items().size(), 3);
    EXPECT_TRUE(v.clearButton()->isHidden());
}

TEST_F(ClipboardPanelTest, AChipSelectsItsFirstRowEvenWhenChosenAgainAndTheFooterCountsFilteredRows)
{
    ClipboardPopoverView& v = open({"text one"});
    // One item is filled in twice and inserted twice. The second argument makes the first colour
    // the newer of the two (1 against 2), which puts it at the top of the Colors filter.
    ClipboardDB::NewItem colour;
    colour.kind = ClipboardItemKind::color;
    colour.colorHex = colour.text = QStringLiteral("#112233");
    const QUuid first = desk.insert(colour, 1).id;
    colour.colorHex = colour.text = QStringLiteral("#445566");
    const QUuid second = desk.insert(colour, 2).id;
    desk.reload();
    // An assertion, not an expectation: the chips are taken by position below, and at(5) on a
    // shorter list would end the whole run.
    ASSERT_EQ(v.chips().size(), 6);
    QStringList titles;
    for (ClipboardFilterChip* chip : v.chips())
        titles << chip->text();
    EXPECT_EQ(titles, (QStringList{"All", "Text", "Images", "Files", "Colors", "Pinned"}));
    ClipboardFilterChip* colours = v.chips().at(4);
    colours->click();
    EXPECT_TRUE(colours->isSelected());
    EXPECT_EQ(v.footerCount(), "2 items");
    EXPECT_EQ(selected(), first);
    // The selection is moved off the first row before the chip is clicked again. A chip that did
    // nothing when already chosen would leave the second colour selected.
    desk.store().setSelectedItemID(second);
    colours->click();
    EXPECT_EQ(selected(), first);
    // Nothing is pinned, so this filter is empty. The store keeps the id it had, ready for a
    // filter that has rows again.
    v.chips().at(5)->click();
    EXPECT_TRUE(v.showsEmptyState());
    EXPECT_EQ(desk.store().selectedItemID(), first) << "no row for the filter: the selection stays";
}

TEST_F(ClipboardPanelTest, ClicksSelectDoubleClicksPasteAndThePinButtonPins)
{
    ClipboardPopoverView& v = open({"one", "two"});
    v.resize(ClipboardPopoverView::contentSize);
    QListView* list = v.list();
    // A row has an empty rectangle until the list has laid it out. Clicks aimed from such a
    // rectangle would land nowhere useful, so the test waits for a height first.
    ASSERT_TRUE(waitUntil([&] { return list->visualRect(v.model()->index(1)).height() > 0; }));
    const QRect second = list->visualRect(v.model()->index(1));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, second.center() - QPoint(60, 0));
    EXPECT_EQ(selected(), ids[1]);
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(v.model()->index(0)).center());
    EXPECT_EQ(pasted.last(), (Pasted{ids[0], false})) << "the double-clicked row, whatever is selected";
    // The rectangle is asked of the delegate rather than written as pixels, so the click follows
    // the button if the row's layout changes. It depends on the reading direction, given here as
    // left to right.
    const QRect pin = ClipboardItemRowDelegate::pinButtonRect(second, Qt::LeftToRight);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, pin.center());
    // Pinning also moves the row: ids[1] was second and is now first, ahead of the newer ids[0].
    EXPECT_TRUE(desk.store().items().first().isPinned);
    EXPECT_EQ(desk.store().items().first().id, ids[1]);
}

// The panel over 40 texts of 8,000 characters, newest first, rows 5, 17 and 30 holding
// "zebraquux": their search index is made beside the UI thread, held there until answer().
struct HeldIndexPanel {
    static inline const QList<int> matching{5, 17, 30};
    ClipboardDesk desk;
    // Starts at zero, so the first acquire blocks until someone releases. Each release lets one
    // acquire through.
    QSemaphore go;
    std::unique_ptr<ClipboardPopoverView> view;
    QList<QUuid> ids;
    QList<Pasted> pasted;
    int dismissed = 0;

    HeldIndexPanel()
    {
        desk.make();
        for (int i = 0; i < 40; ++i) {
            ClipboardDB::NewItem item;
            // Every text ends in its own number, so no two are equal, and the spaces around the
            // searched word keep it apart from the run of x. Together the texts come to over
            // 320,000 characters.
            item.text = QString(8000, u'x')
                + (matching.contains(i) ? QStringLiteral(" zebraquux ") : QStringLiteral(" ")) + QString::number(i);
            // Each row is one second older than the one before, so ids[i] is row i and ids[0] is
            // the newest.
            item.createdAt = QDateTime::currentDateTimeUtc().addSecs(-i);
            ids << desk.db->insert(item).value().id;
        }
        desk.reload();
        // Set before a key can be typed, since the first search is what needs the index. Set
        // later, the index could be ready at once and the test would no longer see the time before
        // the answer.
        desk.store().searchIndexMaker().after([this] { go.acquire(); });
        view = std::make_unique<ClipboardPopoverView>(
            desk.store(), desk.runtime().images(), desk.runtime().applicationNames(),
            desk.h.coordinator->localization(), desk.h.coordinator->toastManager(),
            [this](const ClipboardItem& item, bool plain) {
                pasted << Pasted{item.id, plain};
            },
            [this] {
                // Dismissing hides the view here, as it does not in the fixture above. The test
                // uses this to tell a panel still waiting from one closed by Escape.
                ++dismissed;
                view->hide();
            });
        view->show();
    }
    ~HeldIndexPanel() { go.release(); } // the maker's thread never waits past the test
    // Releasing only lets the maker's thread go on; the answer counts once the store has stopped
    // searching. The assertion inside returns from this method alone, so callers wrap the call in
    // ASSERT_NO_FATAL_FAILURE.
    void answer()
    {
        go.release();
        ASSERT_TRUE(waitUntil([&] { return !desk.store().isSearching(); }));
    }
    // Turns the number of a match into the paste expected for it: match(1) is the second entry of
    // matching, row 17, so ids[17].
    Pasted match(int n, bool plain = false) const { return Pasted{ids[matching[n]], plain}; }
    void key(int k, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::keyClick(view->searchField(), Qt::Key(k), modifiers);
    }
    // Types letter by letter, so "zebraquux" is nine edits of the field, each of which asks for a
    // search of its own while the index is held.
    void type(const QString& text) { QTest::keyClicks(view->searchField(), text); }
};

// Keys typed before a large history's search is answered act on the answer, in the order
// they came; meanwhile the panel says it searches and lists no row of the text before.
TEST(ClipboardPanelBeforeTheAnswer, KeysAndADoubleClickWaitForTheAnswerAndActOnIt)
{
    // What should be pasted is a function and not a value, because the ids come into being only
    // when the case's own panel is made.
    struct Case {
        const char* name;
        std::function<void(HeldIndexPanel&)> act;
        std::function<QList<Pasted>(const HeldIndexPanel&)> pasted;
    };
    const auto typed = [](HeldIndexPanel& p) { p.type("zebraquux"); };
    const Case cases[] = {
        {"Return pastes the first match",
         [&](HeldIndexPanel& p) {
             typed(p);
             p.key(Qt::Key_Return);
         },
         [](const HeldIndexPanel& p) { return QList<Pasted>{p.match(0)}; }},
        {"Shift+Enter its plain text",
         [&](HeldIndexPanel& p) {
             typed(p);
             p.key(Qt::Key_Enter, Qt::ShiftModifier);
         },
         [](const HeldIndexPanel& p) { return QList<Pasted>{p.match(0, true)}; }},
        {"Down moves over the matches",
         [&](HeldIndexPanel& p) {
             typed(p);
             // The answer starts on its first match, row 5. The Down that waited moves to row 17,
             // and the Return after it pastes that one; carried out in another order, the two keys
             // would paste row 5.
             p.key(Qt::Key_Down);
             p.key(Qt::Key_Return);
         },
         [](const HeldIndexPanel& p) { return QList<Pasted>{p.match(1)}; }},
        {"Up wraps to the last match",
         [&](HeldIndexPanel& p) {
             typed(p);
             p.key(Qt::Key_Up);
             p.key(Qt::Key_Return);
         },
         [](const HeldIndexPanel& p) { return QList<Pasted>{p.match(2)}; }},
        {"a Down for the text before is dropped",
         [](HeldIndexPanel& p) {
             p.type("zebra");
             // "zebra" finds the same three rows as the full word. If this Down outlived the
             // change of text, the Return would paste row 17 instead of row 5.
             p.key(Qt::Key_Down);
             p.type("quux");
             p.key(Qt::Key_Return);
         },
         [](const HeldIndexPanel& p) { return QList<Pasted>{p.match(0)}; }},
        {"a double-click where the rows were pastes the first match",
         [&](HeldIndexPanel& p) {
             typed(p);
             // No position is given, so the click falls on the middle of the page that stands in
             // for the list. There is no row under it, which is why it can only mean the first
             // match.
             QTest::mouseDClick(p.view->searchingPage(), Qt::LeftButton);
         },
         [](const HeldIndexPanel& p) { return QList<Pasted>{p.match(0)}; }},
        {"a text no entry holds pastes nothing",
         [](HeldIndexPanel& p) {
             p.type("no entry holds this");
             p.key(Qt::Key_Return);
         },
         [](const HeldIndexPanel&) { return QList<Pasted>{}; }},
        {"Escape drops what waits",
         [&](HeldIndexPanel& p) {
             typed(p);
             p.key(Qt::Key_Return);
             // Escape closes the panel with a Return still waiting. The answer arrives afterwards
             // all the same and must not paste into whatever the user has gone on to.
             p.key(Qt::Key_Escape);
         },
         [](const HeldIndexPanel&) { return QList<Pasted>{}; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new panel for each case: its index is not yet made and its semaphore is at zero, so
        // the keys really do come before the answer.
        HeldIndexPanel p;
        // Row 0 is selected and holds no match. A key acting on the old list would thus paste
        // ids[0], which no case expects, and be noticed.
        ASSERT_TRUE(p.desk.store().selectedItem());
        EXPECT_EQ(p.desk.store().selectedItem()->id, p.ids[0]) << "the newest entry, which holds no match";
        c.act(p);
        EXPECT_TRUE(p.pasted.isEmpty()) << "acted before the answer";
        // False only after the Escape case, where there is no searching state left to look at.
        if (p.view->isVisible()) {
            EXPECT_TRUE(p.view->showsSearching());
            EXPECT_EQ(p.view->footerCount(), QString());
            EXPECT_FALSE(p.desk.store().selectedItem()) << "a row of the text before is selected";
        }
        ASSERT_NO_FATAL_FAILURE(p.answer());
        EXPECT_EQ(p.pasted, c.pasted(p));
        // A key still held after the answer would act on some later search.
        EXPECT_FALSE(p.view->holdsKeys());
    }
    // Once answered, a text nothing holds says so.
    HeldIndexPanel p;
    p.type("no entry holds this");
    ASSERT_NO_FATAL_FAILURE(p.answer());
    EXPECT_FALSE(p.view->showsSearching());
    EXPECT_TRUE(p.view->showsEmptyState());
    EXPECT_EQ(p.view->footerCount(), "0 items");
}

TEST(ClipboardRowTexts, TitlesAndSubtitlesOfEachKind)
{
    const LocalizationManager english(AppLanguage::en);
    ClipboardItem text;
    text.kind = ClipboardItemKind::text;
    // Two spaces, ten letters and a space's worth of "first line", a line break, eleven of "second
    // line", a space and a line break make 26. The title trims the ends and joins the lines; the
    // subtitle counts them all.
    text.textContent = QStringLiteral("  first line\nsecond line \n");
    EXPECT_EQ(ClipboardItemRow::title(text, english), "first line second line");
    EXPECT_EQ(ClipboardItemRow::subtitle(text, english), "26 chars") << "every character of the untrimmed text";
    // An e with a combining accent and a flag made of two regional indicators: six UTF-16 units,
    // four code points, yet two characters to a reader.
    text.textContent = QStringLiteral("e\u0301\U0001F1EB\U0001F1F7");
    EXPECT_EQ(ClipboardItemRow::subtitle(text, english), "2 chars") << "user-perceived characters";
    text.textContent.reset();
    EXPECT_EQ(ClipboardItemRow::subtitle(text, english), "0 chars");
    // About a million characters. The title must stop at its scan length, as it is asked for
    // whenever the row is drawn.
    text.textContent = QString(1 << 20, u'x');
    EXPECT_EQ(ClipboardItemRow::title(text, english).size(), ClipboardItemRow::titleScanLength) << "only a row's worth";

    ClipboardItem files;
    files.kind = ClipboardItemKind::files;
    EXPECT_EQ(ClipboardItemRow::title(files, english), "Files");
    EXPECT_EQ(ClipboardItemRow::subtitle(files, english), "0 items");
    // Only the first file is named; the other two appear as a count, so their odd shapes, no
    // extension and a trailing slash, do not matter to the title.
    files.fileURLs = {QUrl::fromLocalFile("/a/report.pdf"), QUrl::fromLocalFile("/b"), QUrl::fromLocalFile("/c/")};
    EXPECT_EQ(ClipboardItemRow::title(files, english), "report.pdf +2");
    EXPECT_EQ(ClipboardItemRow::subtitle(files, english), "3 items");

    ClipboardItem colour;
    colour.kind = ClipboardItemKind::color;
    // Neither a hex value nor a text is set, so the row falls back to black. The preview pane has
    // another fallback, #C8A97E, tested further down.
    EXPECT_EQ(ClipboardItemRow::title(colour, english), "#000000");
    EXPECT_EQ(ClipboardItemRow::subtitle(colour, english), "Color Swatch");
    ClipboardItem image;
    image.kind = ClipboardItemKind::image;
    EXPECT_EQ(ClipboardItemRow::title(image, english), "Image Capture");
    EXPECT_EQ(ClipboardItemRow::subtitle(image, english), "PNG Image");
    files.fileURLs = {QUrl::fromLocalFile("/a/report.pdf")};
    EXPECT_EQ(ClipboardItemRow::subtitle(files, english), "1 item");

    // In another language, in its words and plural forms.
    const LocalizationManager arabic(AppLanguage::ar);
    // Takes out U+2068 and U+2069, the invisible marks that isolate an inserted value's writing
    // direction. They are right on screen but would make the comparison with plain text fail.
    const auto plain = [](QString shown) { return shown.remove(QChar(0x2068)).remove(QChar(0x2069)); };
    EXPECT_EQ(ClipboardItemRow::title(image, arabic), QString::fromUtf8("لقطة صورة"));
    EXPECT_EQ(plain(ClipboardItemRow::subtitle(files, arabic)), QString::fromUtf8("عنصر واحد"));
    EXPECT_EQ(ClipboardItemRow::kindTitle(ClipboardItemKind::color, arabic), QString::fromUtf8("لون"));

    // The label is what follows the last dot: the whole id when there is none, and nothing when
    // the id ends in one.
    const std::pair<const char*, const char*> sources[] = {
        {"org.gnome.Terminal", "Terminal"}, {"firefox", "firefox"}, {"org.example.", ""}};
    for (const auto& [id, label] : sources)
        EXPECT_EQ(ClipboardItemRow::sourceLabel(QString::fromLatin1(id)), QString::fromLatin1(label));
}

// A row is one line: however long a file's name, or however many files, its texts are
// what a row can show.
TEST(ClipboardRowTexts, AFilesRowReadsARowsWorthOfItsFirstName)
{
    const LocalizationManager english(AppLanguage::en);
    ClipboardItem files;
    files.kind = ClipboardItemKind::files;
    // The cut falls long before the end of this name, so ".txt" does not show in the title. With
    // the 99,999 files added below, the list holds 100,000.
    QList<QUrl> urls{QUrl::fromLocalFile(QStringLiteral("/srv/") + QString(200000, u'n') + QStringLiteral(".txt"))};
    for (int i = 0; i < 99999; ++i)
        urls << QUrl::fromLocalFile(QStringLiteral("/srv/f%1").arg(i));
    files.fileURLs = urls;
    EXPECT_EQ(ClipboardItemRow::title(files, english), QString(ClipboardItemRow::titleScanLength, u'n') + " +99999");
    EXPECT_EQ(ClipboardItemRow::subtitle(files, english), "100000 items");
}

TEST(ClipboardHexColour, SixOrEightDigitsAfterTheHashesAndNothingElse)
{
    // Space around the value and any number of leading hashes are dropped, and case does not
    // matter. In eight digits the alpha comes last, so 80 gives 128; QColor's own reading of eight
    // digits takes it first. Six characters are not enough if one is no hex digit, as in "0xFF80".
    const std::pair<const char*, std::optional<QColor>> cases[] = {
        {" #FF8000 \n", QColor(255, 128, 0)},
        {"ff8000", QColor(255, 128, 0)},
        {"##ff8000", QColor(255, 128, 0)},
        {"#FF000080", QColor(255, 0, 0, 128)},
        {"#FFF", std::nullopt},
        {"#FF8000F", std::nullopt},
        {"#GG8000", std::nullopt},
        {"0xFF80", std::nullopt},
        {"#FF 800", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& [text, colour] : cases)
        EXPECT_EQ(qColorFromHex(QString::fromLatin1(text)), colour) << text;
}

class ClipboardPreviewTest : public ::testing::Test {
protected:
    // Makes the desk and the pane on the first call and returns the same pane afterwards. A test
    // that needs the coordinator must therefore call this first.
    ClipboardPreviewPane& pane()
    {
        if (!pane_) {
            desk.make();
            pane_ = std::make_unique<ClipboardPreviewPane>(
                desk.store(), desk.runtime().images(), desk.runtime().applicationNames(),
                desk.h.coordinator->localization(), [this](const ClipboardItem& i, bool plain) {
                    pasted << Pasted{i.id, plain};
                });
            pane_->resize(360, 360);
            pane_->show();
        }
        return *pane_;
    }
    // Besides colours, this serves as the starting point for other kinds: tests change the kind
    // and fill in what it needs. Each item gets a new id and so counts as an entry of its own.
    static ClipboardItem colour(std::optional<QString> hex, std::optional<QString> text)
    {
        ClipboardItem item;
        item.id = QUuid::createUuid();
        item.kind = ClipboardItemKind::color;
        item.colorHex = std::move(hex);
        item.textContent = std::move(text);
        item.createdAt = QDateTime::currentDateTimeUtc();
        return item;
    }
    ClipboardDesk desk;
    std::unique_ptr<ClipboardPreviewPane> pane_;
    QList<Pasted> pasted;
};

TEST_F(ClipboardPreviewTest, ColoursShowTheirSwatchHexAndRgbOnlyWhenTheyRead)
{
    struct Case {
        ClipboardItem item;
        QString hex;
        QString rgb;
    };
    // In order: the text stands in for a missing hex value; with neither, the default colour is
    // shown (C8, A9, 7E are 200, 169, 126); alpha appears in the hex line but not in the rgb line;
    // a value that does not read leaves both lines empty.
    const Case cases[] = {
        {colour(std::nullopt, "#FF0000"), "#FF0000", "rgb(255, 0, 0)"},
        {colour(std::nullopt, std::nullopt), "#C8A97E", "rgb(200, 169, 126)"},
        {colour("#FF000080", std::nullopt), "#FF000080", "rgb(255, 0, 0)"},
        {colour("#FFF", std::nullopt), "", ""},
    };
    for (const Case& c : cases) {
        pane().setItem(c.item);
        EXPECT_EQ(pane().kindBadgeText(), "Color");
        EXPECT_EQ(pane().hexText(), c.hex);
        EXPECT_EQ(pane().rgbText(), c.rgb);
    }
    // The channels come to 127.5, 63.75 and 254.49. Cutting off the fraction would give 127 and 63
    // for the first two.
    EXPECT_EQ(ClipboardPreviewPane::rgbLine(QColor::fromRgbF(0.5, 0.25, 0.998)), "rgb(128, 64, 254)")
        << "halves round away from zero";
}

TEST_F(ClipboardPreviewTest, HeaderActionsAndTheAbsentImage)
{
    ClipboardItem text = colour(std::nullopt, std::nullopt);
    text.kind = ClipboardItemKind::text;
    text.textContent = QStringLiteral("line one\nline two");
    text.sourceAppBundleID = QStringLiteral("org.example.TextEditor");
    // Two minutes and five seconds: the text stays "2 min. ago" until 180 seconds, so a slow run
    // has 55 seconds to spare.
    text.createdAt = QDateTime::currentDateTimeUtc().addSecs(-125);
    pane().setItem(text);
    EXPECT_EQ(pane().kindBadgeText(), "Text");
    EXPECT_EQ(pane().sourceText(), "TextEditor") << "no entry has that id";
    EXPECT_EQ(pane().ageText(), "2 min. ago");
    ASSERT_NE(pane().textView(), nullptr);
    EXPECT_EQ(pane().textView()->text(), "line one\nline two");
    ClipboardItem big = text;
    big.id = QUuid::createUuid();
    QString whole;
    for (int i = 0; i < 20000; ++i)
        whole += QStringLiteral("line %1 \U0001F600\n").arg(i);
    big.textContent = whole;
    // The three entries follow one another without the event loop running, so any rest of the long
    // text would still be queued when the short one returns. Processing events below gives such a
    // leftover its chance to show up.
    pane().setItem(text);
    pane().setItem(big);
    pane().setItem(text); // the kept view shows only the latest
    QCoreApplication::processEvents();
    EXPECT_EQ(pane().textView()->text(), "line one\nline two") << "no piece of the earlier text follows";
    EXPECT_EQ(pane().pinButton()->text(), "Pin");
    pane().plainTextButton()->click();
    pane().pasteButton()->click();
    EXPECT_EQ(pasted, (QList<Pasted>{{text.id, true}, {text.id, false}}));

    ClipboardItem missing = text;
    missing.id = QUuid::createUuid();
    missing.kind = ClipboardItemKind::image;
    missing.imagePath = desk.h.home.path("gone.png");
    missing.sourceAppBundleID.reset();
    missing.isPinned = true;
    pane().setItem(missing);
    // Each round draws the pane and then asks, because the file is read beside the UI thread and
    // the outcome shows in a later drawing.
    EXPECT_TRUE(waitUntil([&] {
        pane().grab();
        return pane().showsImageUnavailable();
    }));
    EXPECT_EQ(pane().sourceText(), QString());
    EXPECT_EQ(pane().pinButton()->text(), "Unpin");
    pane().setItem(std::nullopt);
    EXPECT_TRUE(pane().showsNoSelection());
}

// The application a copy came from is named as its desktop entry names it in the UI
// language, as the window switcher names it; each entry is read once, not each time a
// row is shown.
TEST_F(ClipboardPreviewTest, TheSourceIsNamedAsItsDesktopEntryNamesItInTheUILanguage)
{
    // Called for its effect: it makes the desk, whose coordinator is needed below before any item
    // is shown.
    pane();
    const QString folder = QDir(desk.h.home.dataHome()).filePath(QStringLiteral("applications"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const auto install = [&](const QString& id, const QByteArray& names) {
        QFile entry(QDir(folder).filePath(id + QStringLiteral(".desktop")));
        ASSERT_TRUE(entry.open(QIODevice::WriteOnly));
        entry.write("[Desktop Entry]\nType=Application\n" + names + "Exec=true\n");
    };
    install(QStringLiteral("debian-xterm"), "Name=XTerm\nName[de]=XTerm auf Deutsch\nName[ar]=إكس تيرم\n");
    // The Chinese name stands before the plain one, so a reader that simply took the first name
    // would fail. There is no German name, and German must fall back to the plain "LXTerminal".
    install(QStringLiteral("lxterminal"), "Name[zh_CN]=LX 终端\nName=LXTerminal\nName[zh_TW]=LX 終端機\n");
    // The entries were written after the desk was made, so the list of applications has to be read
    // again to include them.
    desk.h.coordinator->platform().launcher->applications().refresh();
    const std::tuple<AppLanguage, const char*, const char*> cases[] = {
        {AppLanguage::en, "debian-xterm", "XTerm"},      {AppLanguage::de, "debian-xterm", "XTerm auf Deutsch"},
        {AppLanguage::ar, "debian-xterm", "إكس تيرم"},   {AppLanguage::de, "lxterminal", "LXTerminal"},
        {AppLanguage::zhHans, "lxterminal", "LX 终端"},  {AppLanguage::zhHant, "lxterminal", "LX 終端機"},
        {AppLanguage::de, "org.example.Notes", "Notes"},
    };
    ClipboardItem copy = colour("#FF0000", std::nullopt);
    for (const auto& [language, id, name] : cases) {
        SCOPED_TRACE(rawValue(language).toStdString() + " " + id);
        desk.h.coordinator->localization().setLanguage(language, false);
        copy.id = QUuid::createUuid();
        copy.sourceAppBundleID = QString::fromLatin1(id);
        pane().setItem(copy);
        EXPECT_EQ(pane().sourceText(), QString::fromUtf8(name));
    }
    // Shown again after its file is gone: the name as read before.
    desk.h.coordinator->localization().setLanguage(AppLanguage::zhHans, false);
    const QString lxterminal = QDir(folder).filePath(QStringLiteral("lxterminal.desktop"));
    // The first round shows the entry and then deletes its file, the second shows another
    // application, and the third returns to the first. Read again now, it would have no desktop
    // entry to take the Chinese name from.
    for (const char* id : {"lxterminal", "debian-xterm", "lxterminal"}) {
        copy.id = QUuid::createUuid();
        copy.sourceAppBundleID = QString::fromLatin1(id);
        pane().setItem(copy);
        if (QFile::exists(lxterminal)) {
            ASSERT_TRUE(QFile::remove(lxterminal));
        }
    }
    EXPECT_EQ(pane().sourceText(), QString::fromUtf8("LX 终端"));
}

TEST_F(ClipboardPreviewTest, ALargeTextShowsItsHeadAtOnceAndNothingMore)
{
    constexpr qsizetype limit = ClipboardPreviewPane::textPreviewLength;
    const QString face = QStringLiteral("\U0001F600");
    struct Case {
        const char* label;
        QString text;
        QString shown;
    };
    const QString atLimit(limit, u'x');
    const QString oneLine(8 * 1024 * 1024, u'y'); // one line, as a minified file
    // The face takes two UTF-16 units, the first being the last one within the limit. A cut
    // exactly there would leave half a character, so the text has to end one unit earlier.
    const QString straddling = QString(limit - 1, u'z') + face + QStringLiteral("tail");
    const Case cases[] = {
        {"at the limit", atLimit, atLimit},
        {"one more", atLimit + u'x', atLimit + QChar(0x2026)},
        {"one huge line", oneLine, oneLine.first(limit) + QChar(0x2026)},
        {"a pair across the cut", straddling, straddling.first(limit - 1) + QChar(0x2026)},
    };
    ClipboardItem item = colour(std::nullopt, std::nullopt);
    item.kind = ClipboardItemKind::text;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        item.id = QUuid::createUuid();
        item.textContent = c.text;
        pane().setItem(item);
        ASSERT_NE(pane().textView(), nullptr);
        EXPECT_EQ(pane().textView()->text(), c.shown);
        // A view that adds its text in pieces could be right at first and grow later. The size is
        // therefore checked again once queued events have run.
        QCoreApplication::processEvents();
        EXPECT_EQ(pane().textView()->text().size(), c.shown.size()) << "and stays so";
    }
}

// A whole folder copied: the cards are drawn as they come into view, and the preview
// builds nothing for the files it does not show.
TEST_F(ClipboardPreviewTest, ManyFilesShowTheirCardsInViewAndBuildNothingPerFile)
{
    // Shows an entry of so many files and returns how many widgets the pane then holds, so two
    // counts can be compared.
    auto show = [this](int count) {
        ClipboardItem files = colour(std::nullopt, std::nullopt);
        files.kind = ClipboardItemKind::files;
        QList<QUrl> urls;
        for (int i = 0; i < count; ++i)
            urls << QUrl::fromLocalFile(QStringLiteral("/home/ada/Pictures/IMG %1.jpg").arg(i));
        files.fileURLs = urls;
        pane().setItem(files);
        QCoreApplication::processEvents();
        // Deletions put off with deleteLater are not carried out by processEvents here. Without
        // this call, widgets of the entry before would be counted too.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); // the earlier entry's
        pane().grab();
        return pane().findChildren<QWidget*>().size();
    };
    // Fifty files give the baseline. A hundred times as many must give the very same number of
    // widgets, which rules out one for each file.
    const qsizetype widgetsForAScreenful = show(50);
    EXPECT_EQ(show(5000), widgetsForAScreenful) << "no widget a file";

    QListView* list = pane().filesView();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->model()->rowCount(), 5000);
    const QModelIndex top = list->indexAt(QPoint(list->viewport()->width() / 2, 4));
    EXPECT_EQ(top.row(), 0);
    EXPECT_EQ(top.data().toString(), "IMG 0.jpg");
    EXPECT_EQ(top.data(ClipboardFilesModel::PathRole).toString(), "/home/ada/Pictures/IMG 0.jpg");
    // The pane is drawn again after scrolling, so that the lookup by position below finds cards
    // laid out at the new place.
    list->scrollToBottom();
    pane().grab();
    const QModelIndex bottom = list->indexAt(QPoint(list->viewport()->width() / 2, list->viewport()->height() - 12));
    EXPECT_EQ(bottom.row(), 4999) << "the last card at the end";
    EXPECT_EQ(bottom.data().toString(), "IMG 4999.jpg");
    EXPECT_TRUE(list->verticalScrollBar()->isVisible()) << "with its scroll indicator";
}

TEST_F(ClipboardPreviewTest, AnImageShowsItsSizeAndALoadedPicture)
{
    ASSERT_TRUE(QDir().mkpath(desk.blobFolder()));
    const QString path = QDir(desk.blobFolder()).filePath("picture.png");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(pngOf(Qt::blue, QSize(64, 32)));
    // Closing writes out what the file object still buffers; the loader could otherwise read a
    // file cut short.
    file.close();
    ClipboardItem image = colour(std::nullopt, std::nullopt);
    image.kind = ClipboardItemKind::image;
    image.imagePath = path;
    pane().setItem(image);
    // Still being read is not the same as unreadable: the pane must not claim a failure before the
    // loader has an answer.
    EXPECT_FALSE(pane().showsImageUnavailable());
    EXPECT_TRUE(waitUntil([&] {
        pane().grab();
        return pane().showsLoadedImage();
    })) << "read beside the UI thread, then drawn";
    EXPECT_EQ(pane().imageSizeText(), "64 × 32 px");
    // A small picture is scaled up to the box: the pane's width, less its insets.
    const QImage shot = pane().grab().toImage();
    // Grows into the rectangle around every pixel that is exactly blue. At a width of 360 the
    // picture should be 360 - 28 = 332 wide and 166 high; the tolerance of 2 allows for blended
    // edges.
    QRect blue;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x)
            if (shot.pixelColor(x, y) == QColor(Qt::blue))
                blue |= QRect(x, y, 1, 1);
    EXPECT_NEAR(blue.width(), pane().width() - 2 * 14, 2);
    EXPECT_NEAR(blue.height(), blue.width() / 2, 2) << "in its own proportions";

    QFile broken(QDir(desk.blobFolder()).filePath("broken.png"));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    // The signature and the header chunk take 33 bytes, so 40 leaves the size readable but no
    // picture data.
    broken.write(pngOf(Qt::red).left(40)); // a header, then nothing
    broken.close();
    image.id = QUuid::createUuid();
    image.imagePath = broken.fileName();
    pane().setItem(image);
    ASSERT_TRUE(waitUntil([&] {
        pane().grab();
        return pane().showsImageUnavailable();
    })) << "the unavailable state once the file gives no picture";
}

// The loader remembers a file that gave no picture and reads it no more: each later
// showing of it (after another entry, in the next opening of the panel) still says so.
TEST_F(ClipboardPreviewTest, AnUnreadableImageSaysSoAtEveryShowing)
{
    ASSERT_TRUE(QDir().mkpath(desk.blobFolder()));
    QFile broken(QDir(desk.blobFolder()).filePath("broken.png"));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("junk");
    broken.close();
    ClipboardItem image = colour(std::nullopt, std::nullopt);
    image.kind = ClipboardItemKind::image;
    image.imagePath = broken.fileName();
    const ClipboardItem other = colour(QStringLiteral("#FF0000"), std::nullopt);
    const auto saysUnavailable = [](ClipboardPreviewPane& shown) {
        return waitUntil([&] {
            shown.grab();
            return shown.showsImageUnavailable();
        });
    };
    // The other entry is shown between the rounds, so each showing of the image is a real change
    // of entry and not a repeat the pane could pass over.
    for (const char* showing : {"first", "after another entry", "after another entry again"}) {
        SCOPED_TRACE(showing);
        pane().setItem(image);
        EXPECT_TRUE(saysUnavailable(pane()));
        pane().setItem(other);
    }
    // A second pane with nothing remembered of its own, but sharing the loader that has already
    // failed on this path. It must learn of the failure from the loader, as no new read will
    // report it.
    ClipboardPreviewPane nextOpening(desk.store(), desk.runtime().images(), desk.runtime().applicationNames(),
                                     desk.h.coordinator->localization(), {});
    nextOpening.resize(pane().size());
    nextOpening.show();
    nextOpening.setItem(image);
    EXPECT_TRUE(saysUnavailable(nextOpening)) << "a new opening";
}

TEST(ClipboardRelativeAge, AbbreviatedUnitsAgo)
{
    // A fixed moment instead of the clock, so each age is exact and the unit boundaries can be
    // tested to the second.
    const QDateTime now = QDateTime::fromSecsSinceEpoch(1'700'000'000, Qt::UTC);
    // Ages are rounded down to the largest whole unit: 3599 seconds are 59 minutes, 45 days one
    // month, 800 days two years. The last case lies 30 seconds ahead, as after a clock was set
    // back, and counts as now.
    const std::pair<qint64, const char*> cases[] = {
        {0, "now"},
        {1, "1 sec. ago"},
        {59, "59 sec. ago"},
        {60, "1 min. ago"},
        {3599, "59 min. ago"},
        {3600, "1 hr. ago"},
        {86400, "1 day ago"},
        {2 * 86400, "2 days ago"},
        {14 * 86400, "2 wk. ago"},
        {45 * 86400, "1 mo. ago"},
        {800 * 86400, "2 yr. ago"},
        {-30, "now"},
    };
    const LocalizationManager english(AppLanguage::en);
    for (const auto& [ago, text] : cases)
        EXPECT_EQ(ClipboardPreviewPane::relativeAge(now.addSecs(-ago), now, english), QString::fromUtf8(text)) << ago;
    // A copy in its first second is "now" in every language, never "0 seconds ago".
    const std::tuple<AppLanguage, qint64, const char*> spoken[] = {
        {AppLanguage::de, 2 * 86400, "vor 2 Tagen"},
        {AppLanguage::de, 0, "jetzt"},
        {AppLanguage::ru, 0, "сейчас"},
        {AppLanguage::ar, 0, "الآن"},
    };
    for (const auto& [language, ago, text] : spoken)
        EXPECT_EQ(ClipboardPreviewPane::relativeAge(now.addSecs(-ago), now, LocalizationManager(language)),
                  QString::fromUtf8(text))
            << rawValue(language).toStdString() << " " << ago;
}

} // namespace
