#pragma once

// A list file as full as its size limit lets it be, of items as people make them: what
// the views over a user's long list are timed against.

#include "core/Storage/PortableStorage.hpp"

#include <QList>

#include <functional>

namespace qm::bench {

// The largest count up to `most` that `fits`, which holds for every count below one it
// holds for.
inline int fullestCount(int most, const std::function<bool(int count)>& fits)
{
    int fitting = 0, tooMany = most + 1;
    while (tooMany - fitting > 1) {
        const int middle = fitting + (tooMany - fitting) / 2;
        if (fits(middle))
            fitting = middle;
        else
            tooMany = middle;
    }
    return fitting;
}

// The most items `make(0)`, `make(1)`, … the file `filename` takes: as many as a user
// adding them one by one could store, since each change is first tried against the limit.
template <class T>
QList<T> fullestList(const PortableStorage& storage, const QString& filename, const std::function<T(int)>& make,
                     qint64 leastItemBytes)
{
    QList<T> items;
    const auto most = static_cast<int>(PortableStorage::fileSizeLimit(filename) / leastItemBytes) + 1;
    items.reserve(most);
    for (int i = 0; i < most; ++i)
        items << make(i);
    return items.first(fullestCount(most, [&](int count) { return storage.fitsInFile(filename, items.first(count)); }));
}

// The item count as a text for a figure's name: "52,113".
inline std::string countText(qsizetype count)
{
    std::string digits = std::to_string(count);
    for (auto at = static_cast<int>(digits.size()) - 3; at > 0; at -= 3)
        digits.insert(static_cast<std::size_t>(at), 1, ',');
    return digits;
}

} // namespace qm::bench
