#pragma once

#include <QList>

#include <utility>

namespace qm {

// Copies of a long list made in the block of memory an earlier copy let go. A store's
// list is shared with its save and its views, so an edit of one item copies the list
// whole; a fresh block of megabytes for each copy costs the first touch of every page (a
// page fault each: 20 ms for 50,000 snippets on a virtual machine). The block of the list
// an edit replaced is kept, and once nothing else holds it the next copy goes into it.
template <class T> class SpareListBlock {
public:
    // A copy of `items` that nothing else holds, with room for `extra` more.
    QList<T> copyOf(const QList<T>& items, qsizetype extra = 1)
    {
        QList<T> copy = std::exchange(spare_, {});
        if (!copy.isDetached())
            copy = {}; // still held by a save or a view
        copy.clear();  // keeps the block
        copy.reserve(items.size() + extra);
        copy.append(items.cbegin(), items.cend());
        return copy;
    }

    // `replaced` is a list an edit replaced: its block serves a later copy.
    void keep(QList<T> replaced) { spare_ = std::move(replaced); }

private:
    QList<T> spare_;
};

} // namespace qm
