/*
 * Builds indexes on one pool thread and hands each to made_ through a queued call. Generations
 * must rise: a job compares its own with latest_ before starting, and isMaking relies on handed_
 * catching up with asked_.
 */
#include "app/Modules/Clipboard/ClipboardSearchIndexMaker.hpp"

#include <QMetaObject>
#include <optional>

namespace qm {

ClipboardSearchIndexMaker::ClipboardSearchIndexMaker(Made made, QObject* parent)
    : QObject(parent)
    , made_(std::move(made))
{
    pool_.setObjectName(QStringLiteral("Quillmoor clipboard index"));
    pool_.setMaxThreadCount(1);
    // A thread only while an index is being made.
    pool_.setExpiryTimeout(0);
}

ClipboardSearchIndexMaker::~ClipboardSearchIndexMaker()
{
    // No queued job has to be built any more; a build already begun runs to its end, and its
    // posted answer is dropped with the object.
    latest_ = 0;
    pool_.clear();
    pool_.waitForDone();
}

void ClipboardSearchIndexMaker::make(QList<ClipboardItem> rows, std::uint64_t generation)
{
    asked_ = generation;
    latest_ = generation;
    pool_.start([this, rows = std::move(rows), generation]() mutable {
        if (latest_ != generation)
            return; // a newer history is asked for
        auto index = std::make_shared<ClipboardSearchIndex>(rows);
        rows = {};
        QMetaObject::invokeMethod(
            this,
            [this, index = std::move(index), generation]() mutable {
                if (handed_ < generation)
                    handed_ = generation;
                made_(generation, std::move(*index));
            },
            Qt::QueuedConnection);
    });
}

void ClipboardSearchIndexMaker::after(std::function<void()> job) { pool_.start(std::move(job)); }

} // namespace qm
