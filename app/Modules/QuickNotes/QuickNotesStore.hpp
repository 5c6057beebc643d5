#pragma once

#include "core/Storage/DebouncedSave.hpp"
#include "core/Storage/QuickNotePage.hpp"
#include "core/Storage/SeenFile.hpp"

#include <QList>
#include <QObject>
#include <cstdint>

namespace qm {

class PortableStorage;

// The seven scratch pages, the selected one and whether the scratchpad shows the preview.
// Loads quick_notes.json and hands the whole list to the file's writer (written beside the
// UI thread) 0.3 s after the last edit, so a burst of typing costs one write, and at most
// 2 s after the first edit not yet written, so steady typing is not held back. Main thread only; every property has one signal,
// emitted only on a real change.
class QuickNotesStore final : public QObject {
    Q_OBJECT

public:
    static constexpr int pageCount = 7;
    static constexpr int saveDelayMs = 300;

    // Loads at once. `storage` outlives the store. A failed write keeps the pages in
    // memory and is tried again (a few seconds later, at the next edit and at every
    // flush) until it is written; the shell, which hears of every save, says so.
    // (isUnsaved follows each write's outcome as it comes back.)
    explicit QuickNotesStore(PortableStorage& storage, QObject* parent = nullptr);
    // A waiting save is dropped: the owner flushes first when it means to keep it.
    ~QuickNotesStore() override;

    const QList<QuickNotePage>& pages() const { return pages_; }
    int selectedDotIndex() const { return selectedDotIndex_; }
    void setSelectedDotIndex(int dot);
    bool isMarkdownPreview() const { return isMarkdownPreview_; }
    void setMarkdownPreview(bool preview);

    // The page of the selected dot, else the first page, else a fresh default page.
    QuickNotePage currentPage() const;
    // Pages whose content is not blank.
    int nonEmptyPageCount() const;

    // Replaces the pages from the file (sorted by dot, filled up to seven, cut to seven);
    // a waiting save is dropped. A file still as the pages were read or saved is not read.
    void reload();
    // Reads the file again unless the pages hold edits not written yet: an edit waiting
    // for its save stays and is written at its time; edits the file could not take are
    // tried again at once and stay rather than give way to its older content.
    void reloadKeepingUnsaved();
    // Each addresses the first page with that dot; nothing without one.
    void updateContent(const QString& text, std::int64_t dot); // equal text: nothing
    void updateTitle(const QString& title, std::int64_t dot);  // always stamps and saves
    void clearPage(std::int64_t dot);                          // writes at once; "" stays
    // Writes a waiting edit, also one whose write failed.
    void flushPendingSave();
    void cancelPendingSave();
    // An edit waits for its write, or for another try after a failed one.
    bool hasPendingSave() const { return save_.isPending(); }
    // The last write failed: the pages in memory are newer than the file (until the next
    // write succeeds or a load replaces them).
    bool isUnsaved() const { return unsaved_; }

signals:
    void pagesChanged();
    void selectedDotIndexChanged(int dot);
    void isMarkdownPreviewChanged(bool preview);
    void isUnsavedChanged(bool unsaved);

private:
    QuickNotePage* pageForDot(std::int64_t dot);
    // Hands the pages to the file's writer.
    bool persistPages();
    void setUnsaved(bool unsaved);

    PortableStorage& storage_;
    // What pages_ is of the file: as it was last read, or the save of it handed to the
    // writer; nothing once an edit is not handed over yet.
    SeenFile seen_;
    QList<QuickNotePage> pages_;
    int selectedDotIndex_ = 0;
    bool isMarkdownPreview_ = false;
    bool unsaved_ = false;
    DebouncedSave save_;
};

} // namespace qm
