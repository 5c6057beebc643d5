#pragma once

#include "app/Modules/Clipboard/ClipboardSearchIndex.hpp"
#include "core/Storage/ClipboardItem.hpp"

#include <QList>
#include <QObject>
#include <QThreadPool>
#include <atomic>
#include <cstdint>
#include <functional>

namespace qm {

// Makes the search index of a large history beside the UI thread: indexing 5,000 texts of
// 8 KB copies some 80 MB and takes the better part of a second. Only the last history
// asked for is made; one asked for earlier and not yet begun is skipped. Main thread only.
class ClipboardSearchIndexMaker final : public QObject {
    Q_OBJECT
public:
    using Made = std::function<void(std::uint64_t generation, ClipboardSearchIndex index)>;

    // `made` runs on this object's thread with each index made, and the number it was asked with.
    explicit ClipboardSearchIndexMaker(Made made, QObject* parent = nullptr);
    // Waits for the index being made: it reads rows its caller may be about to free.
    ~ClipboardSearchIndexMaker() override;

    void make(QList<ClipboardItem> rows, std::uint64_t generation);
    // Whether the index numbered `generation` is asked for and not yet handed over.
    bool isMaking(std::uint64_t generation) const { return asked_ == generation && handed_ < generation; }
    // Runs `job` on the maker's thread after what was asked before it (tests hold the maker so).
    void after(std::function<void()> job);
    void waitForDone() { pool_.waitForDone(); }

private:
    Made made_;
    std::uint64_t asked_ = 0;
    std::uint64_t handed_ = 0;
    std::atomic<std::uint64_t> latest_{0};
    QThreadPool pool_;
};

} // namespace qm
