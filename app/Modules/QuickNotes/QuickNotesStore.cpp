#include "app/Modules/QuickNotes/QuickNotesStore.hpp"

#include "core/Engines/UnicodeText.hpp"
#include "core/Storage/IsoDate.hpp"
#include "core/Storage/PortableStorage.hpp"

#include <QCoreApplication>
#include <QPointer>

#include <algorithm>

namespace qm {

namespace {

bool byDot(const QuickNotePage& a, const QuickNotePage& b) { return a.dotIndex < b.dotIndex; }

// Sorted by dot (stable), missing dots filled from the defaults only when fewer than
// seven pages were stored, then cut to seven. Seven or more stored pages are not repaired.
QList<QuickNotePage> repaired(QList<QuickNotePage> pages)
{
    std::stable_sort(pages.begin(), pages.end(), byDot);
    if (pages.size() < QuickNotesStore::pageCount) {
        const QList<QuickNotePage> defaults = QuickNotePage::defaultPages();
        for (const QuickNotePage& fallback : defaults) {
            const bool present = std::any_of(pages.cbegin(), pages.cend(),
                                             [&](const QuickNotePage& p) { return p.dotIndex == fallback.dotIndex; });
            if (!present)
                pages.push_back(fallback);
        }
        std::stable_sort(pages.begin(), pages.end(), byDot);
    }
    if (pages.size() > QuickNotesStore::pageCount)
        pages.resize(QuickNotesStore::pageCount);
    return pages;
}

} // namespace

QuickNotesStore::QuickNotesStore(PortableStorage& storage, QObject* parent)
    : QObject(parent)
    , storage_(storage)
    , save_(std::chrono::milliseconds(saveDelayMs), DebouncedSave::defaultMaxWait, [this] { return persistPages(); })
{
    reload();
}

QuickNotesStore::~QuickNotesStore() { save_.cancel(); }

void QuickNotesStore::setSelectedDotIndex(int dot)
{
    if (selectedDotIndex_ == dot)
        return;
    selectedDotIndex_ = dot;
    emit selectedDotIndexChanged(dot);
}

void QuickNotesStore::setMarkdownPreview(bool preview)
{
    if (isMarkdownPreview_ == preview)
        return;
    isMarkdownPreview_ = preview;
    emit isMarkdownPreviewChanged(preview);
}

QuickNotePage QuickNotesStore::currentPage() const
{
    for (const QuickNotePage& page : pages_)
        if (page.dotIndex == selectedDotIndex_)
            return page;
    if (!pages_.isEmpty())
        return pages_.front();
    return QuickNotePage::defaultPages().front();
}

int QuickNotesStore::nonEmptyPageCount() const
{
    return static_cast<int>(std::count_if(pages_.cbegin(), pages_.cend(), [](const QuickNotePage& page) {
        return !UnicodeText::trimmed(page.content).isEmpty();
    }));
}

void QuickNotesStore::reload()
{
    cancelPendingSave();
    setUnsaved(false);
    // Each opening of the scratchpad asks, and seven full pages take longer to decode than
    // an opening may: a file still as the pages in memory have it is not read again.
    if (std::optional<QList<QuickNotePage>> stored = storage_.loadQuickNotesIfChanged(seen_)) {
        QList<QuickNotePage> loaded = repaired(std::move(*stored));
        if (loaded != pages_) {
            pages_ = std::move(loaded);
            emit pagesChanged();
        }
    }
    if (selectedDotIndex_ < 0 || selectedDotIndex_ >= pages_.size())
        setSelectedDotIndex(0);
}

void QuickNotesStore::reloadKeepingUnsaved()
{
    // An edit waiting for its save is newer than the file and will be written over it:
    // nothing to read, and the save keeps its time rather than being written beside an
    // opening's first paint of a full page.
    if (save_.isPending() && !unsaved_)
        return;
    flushPendingSave();
    if (!unsaved_)
        reload();
}

QuickNotePage* QuickNotesStore::pageForDot(std::int64_t dot)
{
    const auto it =
        std::find_if(pages_.begin(), pages_.end(), [dot](const QuickNotePage& page) { return page.dotIndex == dot; });
    return it == pages_.end() ? nullptr : &*it;
}

void QuickNotesStore::updateContent(const QString& text, std::int64_t dot)
{
    QuickNotePage* page = pageForDot(dot);
    if (!page || page->content == text)
        return;
    page->content = text;
    page->updatedAt = IsoDate::nowUtc();
    seen_.reset();
    save_.schedule();
    emit pagesChanged();
}

void QuickNotesStore::updateTitle(const QString& title, std::int64_t dot)
{
    QuickNotePage* page = pageForDot(dot);
    if (!page)
        return;
    page->title = title;
    page->updatedAt = IsoDate::nowUtc();
    seen_.reset();
    save_.schedule();
    emit pagesChanged();
}

void QuickNotesStore::clearPage(std::int64_t dot)
{
    QuickNotePage* page = pageForDot(dot);
    if (!page || page->content.isEmpty())
        return;
    page->content.clear();
    page->updatedAt = IsoDate::nowUtc();
    seen_.reset();
    save_.saveNow();
    emit pagesChanged();
}

void QuickNotesStore::flushPendingSave()
{
    // After a failed write, a flush tries the pages again at once.
    if (unsaved_)
        save_.saveNow();
    else
        save_.flush();
}

void QuickNotesStore::cancelPendingSave() { save_.cancel(); }

bool QuickNotesStore::persistPages()
{
    // Written beside the UI thread, which a file of seven full pages would hold up; the
    // writer tries a failed write again, and each outcome comes back here.
    QPointer<QuickNotesStore> self(this);
    // The pages handed over are those in memory: the next opening does not read them back.
    seen_ = storage_.saveQuickNotesLater(pages_, [self](const std::optional<StorageError>& error) {
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [self, unsaved = error.has_value()] {
                if (self)
                    self->setUnsaved(unsaved);
            },
            Qt::QueuedConnection);
    });
    return true;
}

void QuickNotesStore::setUnsaved(bool unsaved)
{
    if (unsaved_ == unsaved)
        return;
    unsaved_ = unsaved;
    emit isUnsavedChanged(unsaved);
}

} // namespace qm
