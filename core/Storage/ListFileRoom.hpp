#pragma once

#include "core/Storage/JsonTextSink.hpp"
#include "core/Storage/JsonReader.hpp"
#include "core/Storage/PortableStorage.hpp"
#include "core/Storage/VersionedPayload.hpp"

#include <QDateTime>
#include <QList>
#include <QString>

#include <future>
#include <optional>
#include <utility>

namespace qm {

// The text of a list file: the items in the envelope a save wraps them in, at no moment of
// saving in particular.
template <class T> struct ListFileText {
    static bool write(JsonSink& out, const QList<T>& items)
    {
        return VersionedPayload<T>{1, QDateTime::fromSecsSinceEpoch(0, Qt::UTC), items}.write(out);
    }
};

// How large a list file's save would be, kept as the list changes at the cost of what
// changed: an edit of one item in a list of fifty thousand is tried against the file's size
// limit without writing the whole list out. A list file is its envelope and each item's
// text with a separator between them, and an item's text does not depend on its neighbours,
// so the file's size is the sum of the sizes each item's file would have alone, less one
// envelope for each item after the first. `Text` writes a document of the items (throwing
// JsonEncodeError, or false, where no save could write them): any document whose list of
// items stands alone at one place in it.
template <class T, class Text = ListFileText<T>> class ListFileRoom {
public:
    explicit ListFileRoom(const QString& filename) : limit_(PortableStorage::fileSizeLimit(filename)) { }
    // A list inside a larger record, whose own size limit is `limit`.
    explicit ListFileRoom(qint64 limit) : limit_(limit) { }

    // Measures the whole list (once it is loaded or replaced whole): as long as one save.
    void measure(const QList<T>& items)
    {
        measuring_ = {};
        adopt(measured(items));
    }
    // The same beside the caller, on a thread of its own; a change asked for meanwhile
    // waits for it.
    void measureBeside(QList<T> items)
    {
        // The list is let go of once measured, not when the measure is taken: a list held by
        // nobody else is changed where it stands.
        measuring_ = std::async(std::launch::async, [items = std::move(items)]() mutable {
                         return measured(std::exchange(items, {}));
                     }).share();
    }

    // Whether the list, `removed` taken out and `added` put in, still fits its file; if so,
    // it is counted as changed (the caller then makes the change). Taking out always fits.
    bool change(const QList<T>& removed, const QList<T>& added)
    {
        settle();
        if (sum_ == unmeasurable)
            return added.isEmpty();
        qint64 sum = sum_;
        for (const T& item : removed)
            sum -= fileBytes({item}).value_or(0);
        for (const T& item : added) {
            const std::optional<qint64> bytes = fileBytes({item});
            if (!shared_)
                shared_ = sharedBytes(item);
            if (!bytes || !shared_)
                return false;
            sum += *bytes;
        }
        const qsizetype count = count_ - removed.size() + added.size();
        if (!added.isEmpty() && total(sum, count) > limit_)
            return false;
        sum_ = sum;
        count_ = count;
        return true;
    }

    // The size the list's file would have now; none for a list no save could write.
    std::optional<qint64> bytes()
    {
        settle();
        return sum_ == unmeasurable ? std::nullopt : std::optional(total(sum_, count_));
    }

private:
    static constexpr qint64 unmeasurable = -1;

    struct Measured {
        qsizetype count = 0;
        qint64 sum = 0;
        std::optional<qint64> shared;
    };

    static Measured measured(const QList<T>& items)
    {
        Measured m;
        m.count = items.size();
        if (items.isEmpty())
            return m;
        const std::optional<qint64> bytes = fileBytes(items);
        m.shared = sharedBytes(items.constFirst());
        // A list no save could write takes no change until it is replaced.
        m.sum = bytes && m.shared ? *bytes + (m.count - 1) * *m.shared : unmeasurable;
        return m;
    }

    void adopt(const Measured& m)
    {
        count_ = m.count;
        sum_ = m.sum;
        if (m.shared)
            shared_ = m.shared;
    }

    void settle()
    {
        if (measuring_.valid())
            adopt(std::exchange(measuring_, {}).get());
    }

    // The size of the text of `items` alone.
    static std::optional<qint64> fileBytes(const QList<T>& items)
    {
        JsonTextSink text(true);
        try {
            if (!Text::write(text, items))
                return std::nullopt;
        } catch (const JsonEncodeError&) {
            return std::nullopt;
        }
        return text.size();
    }

    // What two items' files alone hold that the file of both holds once: the envelope,
    // less the separator. The same for every item.
    static std::optional<qint64> sharedBytes(const T& item)
    {
        const std::optional<qint64> one = fileBytes({item});
        const std::optional<qint64> two = fileBytes({item, item});
        return one && two ? std::optional(2 * *one - *two) : std::nullopt;
    }

    // Every list of one item or more has had one measured.
    qint64 total(qint64 sum, qsizetype count) const
    {
        return count == 0 ? *fileBytes({}) : sum - (count - 1) * shared_.value_or(0);
    }

    qint64 limit_;
    qsizetype count_ = 0;
    qint64 sum_ = 0;
    std::optional<qint64> shared_;
    std::shared_future<Measured> measuring_;
};

} // namespace qm
