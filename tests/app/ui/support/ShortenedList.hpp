#pragma once

// A long list's settings page whose list was shortened behind its back (deleted from the
// palette, another window): scrolled to its end before the page catches up, it binds no
// row past the list's end, and then ends at the new last item.

#include "app/ui/support/LongSettingsList.hpp"

namespace qm::test {

inline void expectTheShortenedListScrolledToItsEnd(LongSettingsList& window, int last, const QString& text)
{
    window.scrollBar()->setValue(window.scrollBar()->maximum());
    window.settle();
    window.scrollBar()->setValue(window.scrollBar()->maximum());
    window.settle();
    const QList<QWidget*> rows = window.list()->shownRows();
    ASSERT_FALSE(rows.isEmpty());
    EXPECT_EQ(window.list()->itemOf(rows.last()), last);
    EXPECT_TRUE(LongSettingsList::rowShows(rows.last(), text));
}

} // namespace qm::test
