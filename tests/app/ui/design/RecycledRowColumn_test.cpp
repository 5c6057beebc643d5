#include "app/UI/DesignSystem/QuietLabel.hpp"
#include "app/UI/DesignSystem/RecycledRowColumn.hpp"

#include <QApplication>
#include <QHBoxLayout>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>
#include <memory>

using namespace qm;

namespace {

constexpr int spacing = 6;

// A row: the item's name, a note under it for every seventh item, and two buttons.
class Row final : public QWidget {
public:
    explicit Row(QWidget* parent) : QWidget(parent), name(new QuietLabel(QString(), 13, QFont::Normal, {}, this))
    {
        auto* line = new QHBoxLayout(this);
        line->setContentsMargins(4, 4, 4, 4);
        auto* texts = new QVBoxLayout;
        texts->addWidget(name);
        note = new QuietLabel(QStringLiteral("A note long enough to wrap over a narrow row, and longer still."), 11,
                              QFont::Normal, {}, this);
        note->setWordWrap(true);
        texts->addWidget(note);
        line->addLayout(texts, 1);
        for (QPushButton** button : {&first, &second}) {
            *button = new QPushButton(QStringLiteral("Go"), this);
            line->addWidget(*button);
        }
    }
    void show(int item)
    {
        this->item = item;
        name->setText(QStringLiteral("Item %1").arg(item));
        note->setVisible(item % 7 == 3);
    }

    int item = -1;
    QuietLabel* name;
    QuietLabel* note = nullptr;
    QPushButton* first = nullptr;
    QPushButton* second = nullptr;
};

// What a row's layout needs at its width.
int heightOf(const QWidget* row)
{
    return row->hasHeightForWidth() ? row->heightForWidth(row->width()) : row->sizeHint().height();
}

// A page in a scroll area: a button, the column of rows, another button.
class Page {
public:
    explicit Page(int count)
    {
        area.resize(420, 300);
        auto* content = new QWidget;
        auto* column = new QVBoxLayout(content);
        before = new QPushButton(QStringLiteral("Before"), content);
        list =
            new RecycledRowColumn([](QWidget* parent) { return new Row(parent); },
                                  [](QWidget* row, int item) { static_cast<Row*>(row)->show(item); }, spacing, content);
        list->setKind([](int item) { return item % 7 == 3 ? 1 : 0; });
        after = new QPushButton(QStringLiteral("After"), content);
        column->addWidget(before);
        column->addWidget(list);
        column->addWidget(after);
        column->addStretch(1);
        area.setWidget(content);
        area.setWidgetResizable(true);
        area.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        list->setItemCount(count);
        area.show();
        settle();
    }
    static void settle()
    {
        for (int pass = 0; pass < 3; ++pass) {
            QApplication::processEvents();
            QApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        }
    }
    QList<Row*> rows() const
    {
        QList<Row*> shown;
        for (QWidget* row : list->shownRows())
            shown << static_cast<Row*>(row);
        return shown;
    }
    Row* rowOf(const QWidget* widget) const
    {
        for (Row* row : rows()) {
            if (widget && (row == widget || row->isAncestorOf(widget)))
                return row;
        }
        return nullptr;
    }
    bool showsWhole(const QWidget* widget) const
    {
        const QRect placed(widget->mapTo(area.viewport(), QPoint(0, 0)), widget->size());
        return area.viewport()->rect().contains(placed);
    }
    QWidget* focused() const { return area.window()->focusWidget(); }
    void scrollTo(int value)
    {
        area.verticalScrollBar()->setValue(value);
        settle();
    }

    QScrollArea area;
    QPushButton* before = nullptr;
    RecycledRowColumn* list = nullptr;
    QPushButton* after = nullptr;
};

} // namespace

// Over thousands of items the column is as high as all their rows, but makes only those in
// view, each at its place below the last, a row with a note as much higher as its note
// needs; scrolled, the rows in view are those of the items there.
TEST(RecycledRowColumn, OnlyTheRowsInViewAreMadeEachAtItsPlace)
{
    constexpr int count = 5000;
    Page page(count);
    const auto check = [&](const char* where) {
        SCOPED_TRACE(where);
        const QList<Row*> rows = page.rows();
        ASSERT_FALSE(rows.isEmpty());
        EXPECT_LT(page.list->findChildren<QWidget*>(Qt::FindDirectChildrenOnly).size(), 20)
            << "rows made for " << count << " items";
        for (qsizetype i = 0; i < rows.size(); ++i) {
            EXPECT_EQ(page.list->itemOf(rows[i]), rows[i]->item);
            EXPECT_EQ(rows[i]->name->text(), QStringLiteral("Item %1").arg(rows[i]->item));
            EXPECT_EQ(rows[i]->height(), heightOf(rows[i])) << rows[i]->item;
            if (i > 0) {
                EXPECT_EQ(rows[i]->item, rows[i - 1]->item + 1);
                EXPECT_EQ(rows[i]->y(), rows[i - 1]->geometry().bottom() + 1 + spacing) << rows[i]->item;
            }
        }
        // The rows made cover the part of the column in view.
        const QRect inView(page.list->mapFrom(page.area.viewport(), QPoint(0, 0)), page.area.viewport()->size());
        EXPECT_LE(rows.first()->y(), std::max(0, inView.top()));
        if (rows.last()->item < count - 1) {
            EXPECT_GT(rows.last()->geometry().bottom() + 1 + spacing, inView.bottom()) << "the next row is out of view";
        }
    };
    check("at the top");
    const QList<Row*> top = page.rows();
    ASSERT_GE(top.size(), 4);
    EXPECT_GT(top[3]->height(), top[2]->height()) << "a row with a note is higher";

    int plain = 0;
    int noted = 0;
    for (Row* row : top)
        (row->note->isVisible() ? noted : plain) = row->height();
    const int notes = count / 7 + (count % 7 > 3 ? 1 : 0);
    EXPECT_EQ(page.list->height(), (count - notes) * plain + notes * noted + (count - 1) * spacing);

    page.scrollTo(page.area.verticalScrollBar()->maximum() / 2);
    check("half way");
    page.scrollTo(page.area.verticalScrollBar()->maximum());
    check("at the end");
    EXPECT_EQ(page.rows().last()->item, count - 1);
    EXPECT_TRUE(page.showsWhole(page.rows().last()));
}

// Tab from before the column goes to the first item's row and Shift+Tab from after it to
// the last item's, as though every row were made, scrolling the page to them; from the
// last control of a row Tab goes on to the next item's, and a control scrolled away gives
// the focus to the column, standing for no other item.
TEST(RecycledRowColumn, TabReachesEveryItemAndAControlScrolledAwayLetsGo)
{
    constexpr int count = 300;
    Page page(count);
    page.area.activateWindow();
    page.scrollTo(page.area.verticalScrollBar()->maximum() / 2);
    page.before->setFocus(Qt::OtherFocusReason);
    ASSERT_EQ(page.focused(), page.before);
    QTest::keyClick(page.focused(), Qt::Key_Tab);
    Page::settle();
    Row* row = page.rowOf(page.focused());
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->item, 0);
    EXPECT_EQ(page.focused(), row->first);
    EXPECT_TRUE(page.showsWhole(row));

    QTest::keyClick(page.focused(), Qt::Key_Tab);
    EXPECT_EQ(page.focused(), row->second);
    QTest::keyClick(page.focused(), Qt::Key_Tab);
    Page::settle();
    ASSERT_NE(page.rowOf(page.focused()), nullptr);
    EXPECT_EQ(page.rowOf(page.focused())->item, 1);
    EXPECT_EQ(page.focused(), page.rowOf(page.focused())->first);

    page.scrollTo(0);
    page.after->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(page.focused(), Qt::Key_Backtab);
    Page::settle();
    row = page.rowOf(page.focused());
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->item, count - 1);
    EXPECT_EQ(page.focused(), row->second);
    EXPECT_TRUE(page.showsWhole(row));
    QTest::keyClick(page.focused(), Qt::Key_Tab);
    EXPECT_EQ(page.focused(), page.after) << "on past the last item";

    QTest::keyClick(page.focused(), Qt::Key_Backtab);
    Page::settle();
    ASSERT_NE(page.rowOf(page.focused()), nullptr);
    page.scrollTo(0);
    EXPECT_EQ(page.focused(), page.list) << "no control stands for another item than it did";
    QTest::keyClick(page.focused(), Qt::Key_Tab);
    Page::settle();
    ASSERT_NE(page.rowOf(page.focused()), nullptr) << "Tab goes on from the rows in view";
    EXPECT_TRUE(page.showsWhole(page.rowOf(page.focused())));
}

// A row whose text wraps is as high as the width lets it be: a narrower page lays the
// column out higher, its rows placed one below the other again.
TEST(RecycledRowColumn, RowsThatWrapFollowTheWidth)
{
    Page page(200);
    const int wide = page.list->height();
    page.area.resize(260, 300);
    Page::settle();
    EXPECT_GT(page.list->height(), wide);
    const QList<Row*> rows = page.rows();
    ASSERT_GE(rows.size(), 4);
    for (qsizetype i = 1; i < rows.size(); ++i)
        EXPECT_EQ(rows[i]->y(), rows[i - 1]->geometry().bottom() + 1 + spacing) << rows[i]->item;
    EXPECT_EQ(rows[3]->height(), heightOf(rows[3]));
}
