#pragma once

// A module's settings page over a long list of the user's, in the settings window as a
// user reaches it, and what every such page must do: make the rows in view and no others,
// whatever the list's length, each showing the item at its place, every item reached by
// scrolling and by Tab.

#include "app/App/AppCoordinator.hpp"
#include "app/App/SettingsDestination.hpp"
#include "app/UI/DesignSystem/QuietLabel.hpp"
#include "app/UI/DesignSystem/RecycledRowColumn.hpp"
#include "app/UI/SettingsWindowView.hpp"

#include <QApplication>
#include <QListView>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace qm::test {

class LongSettingsList {
public:
    // The settings window at the size it opens at, on `module`'s page.
    LongSettingsList(AppCoordinator& coordinator, ModuleID module)
        : window_(std::make_unique<SettingsWindowView>(coordinator))
    {
        window_->resize(SettingsWindowView::openingSize);
        coordinator.setSelectedSettingsDestination(SettingsDestination::module(module));
        window_->show();
        settle();
    }

    // The page as the event loop leaves it before it paints: laid out, its changes shown.
    static void settle()
    {
        // A row's change reaches the card's layout, then the page's.
        for (int pass = 0; pass < 3; ++pass) {
            QApplication::processEvents();
            QApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        }
    }

    template <typename View> View* view() const { return window_->currentPage()->findChild<View*>(); }
    QWidget* page() const { return window_->currentPage(); }
    QScrollBar* scrollBar() const { return window_->detail()->verticalScrollBar(); }
    // The page's list; null while it has none of rows made in turn.
    RecycledRowColumn* list() const { return page()->findChild<RecycledRowColumn*>(); }
    qsizetype widgets() const { return page()->findChildren<QWidget*>().size(); }
    QWidget* focused() const { return window_->focusWidget(); }

    // Whether `widget` shows whole in the window's page column.
    bool showsWhole(const QWidget* widget) const
    {
        const QWidget* viewport = window_->detail()->viewport();
        const QRect placed(widget->mapTo(viewport, QPoint(0, 0)), widget->size());
        return viewport->rect().contains(placed);
    }
    // The item a row in view shows, by its texts: `text(item)` among them.
    static bool rowShows(const QWidget* row, const QString& text)
    {
        for (const QuietLabel* label : row->findChildren<QuietLabel*>()) {
            if (label->text() == text && label->isVisibleTo(row))
                return true;
        }
        return false;
    }
    static QStringList shownTexts(const QWidget* row)
    {
        QStringList texts;
        for (const QuietLabel* label : row->findChildren<QuietLabel*>())
            texts << label->text();
        return texts;
    }
    // The controls of a row Tab stops at, in the order the row made them.
    static QList<QWidget*> tabStops(const QWidget* row)
    {
        QList<QWidget*> stops;
        for (QWidget* w : row->findChildren<QWidget*>()) {
            if ((w->focusPolicy() & Qt::TabFocus) && w->isEnabled() && w->isVisibleTo(row))
                stops.append(w);
        }
        return stops;
    }
    // The row in view holding `widget`; null for none.
    QWidget* rowOf(const QWidget* widget) const
    {
        for (QWidget* row : list()->shownRows()) {
            if (widget && row->isAncestorOf(widget))
                return row;
        }
        return nullptr;
    }

    // Everything a long list's page does, over `count` items of which `text(item)` names
    // each: few widgets, the rows in view in order, the last item scrolled to, Tab from the
    // sidebar to a control in view, Tab on to the next item's row and back.
    void expectOnlyTheRowsInView(int count, const std::function<QString(int item)>& text)
    {
        EXPECT_LT(widgets(), 1000) << "widgets for " << count << " items";
        ASSERT_NE(list(), nullptr) << "a list of rows made in turn";
        EXPECT_EQ(list()->itemCount(), count);
        // The list's start at the top of the window.
        scrollBar()->setValue(list()->mapTo(window_->detail()->widget(), QPoint(0, 0)).y());
        settle();
        QList<QWidget*> rows = list()->shownRows();
        ASSERT_FALSE(rows.isEmpty());
        EXPECT_LT(rows.size(), 30) << "rows for " << count << " items";
        for (QWidget* row : rows) {
            EXPECT_TRUE(rowShows(row, text(list()->itemOf(row))))
                << "row of item " << list()->itemOf(row) << " shows " << shownTexts(row).join(u'|').toStdString();
        }
        for (qsizetype i = 1; i < rows.size(); ++i)
            EXPECT_EQ(list()->itemOf(rows[i]), list()->itemOf(rows[i - 1]) + 1) << "in the items' order";

        scrollBar()->setValue(scrollBar()->maximum());
        settle();
        rows = list()->shownRows();
        ASSERT_FALSE(rows.isEmpty()) << "at the end, the list " << list()->y() << "+" << list()->height() << " of "
                                     << page()->height() << ", scrolled " << scrollBar()->value();
        EXPECT_EQ(list()->itemOf(rows.last()), count - 1);
        EXPECT_TRUE(rowShows(rows.last(), text(count - 1)));
        EXPECT_TRUE(showsWhole(rows.last())) << "the last item scrolled to";
        EXPECT_LT(widgets(), 1000) << "widgets after scrolling through " << count << " items";

        // Tab from the sidebar into the page scrolled to its end: the page follows the focus
        // to the control at its top.
        scrollBar()->setValue(scrollBar()->maximum());
        settle();
        window_->sidebar()->setFocus(Qt::OtherFocusReason);
        QTest::keyClick(focused(), Qt::Key_Tab);
        settle();
        ASSERT_TRUE(page()->isAncestorOf(focused()))
            << "Tab goes on into the page, not to " << focused()->metaObject()->className();
        EXPECT_TRUE(showsWhole(focused())) << "the control Tab reaches in the page is scrolled into view";

        // Tab from the last control of the lowest row wholly in view to the next item's.
        scrollBar()->setValue(scrollBar()->maximum() / 2);
        settle();
        QWidget* lowest = nullptr;
        for (QWidget* row : list()->shownRows()) {
            if (showsWhole(row))
                lowest = row;
        }
        ASSERT_NE(lowest, nullptr);
        const int item = list()->itemOf(lowest);
        ASSERT_LT(item, count - 1);
        ASSERT_FALSE(tabStops(lowest).isEmpty());
        tabStops(lowest).last()->setFocus(Qt::OtherFocusReason);
        QTest::keyClick(focused(), Qt::Key_Tab);
        settle();
        QWidget* next = rowOf(focused());
        ASSERT_NE(next, nullptr) << "the focus stays in the list";
        EXPECT_EQ(list()->itemOf(next), item + 1);
        EXPECT_EQ(focused(), tabStops(next).first());
        EXPECT_TRUE(showsWhole(next)) << "the row Tab reaches is scrolled into view";
        QTest::keyClick(focused(), Qt::Key_Backtab);
        settle();
        ASSERT_NE(rowOf(focused()), nullptr);
        EXPECT_EQ(list()->itemOf(rowOf(focused())), item);
        EXPECT_EQ(focused(), tabStops(rowOf(focused())).last());
    }

private:
    std::unique_ptr<SettingsWindowView> window_;
};

} // namespace qm::test
