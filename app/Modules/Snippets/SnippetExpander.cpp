#include "app/Modules/Snippets/SnippetExpander.hpp"

#include "app/App/ClipboardCaptureGate.hpp"
#include "platform/Clipboard.hpp"
#include "platform/EventPoster.hpp"

namespace qm {

namespace {

const QString transientType = QStringLiteral("org.nspasteboard.TransientType");
const QString tiffType = QStringLiteral("image/tiff");
const QString pngType = QStringLiteral("image/png");

} // namespace

SnippetExpander::SnippetExpander(Clipboard& clipboard, EventPoster& poster, ClipboardCaptureGate& gate, QObject* parent)
    : QObject(parent), clipboard_(clipboard), poster_(poster), gate_(gate)
{
    qRegisterMetaType<Failure>();
    pasteTimer_.setSingleShot(true);
    restoreTimer_.setSingleShot(true);
    pasteTimer_.setTimerType(Qt::PreciseTimer);
    restoreTimer_.setTimerType(Qt::PreciseTimer);
    connect(&pasteTimer_, &QTimer::timeout, this, &SnippetExpander::paste);
    connect(&restoreTimer_, &QTimer::timeout, this, &SnippetExpander::restoreWhenDue);
    connect(&clipboard_, &Clipboard::served, this, &SnippetExpander::restoreWhenDue);
}

SnippetExpander::~SnippetExpander()
{
    // The user's clipboard comes back even when we go first.
    if (stage_ == Stage::pasted) {
        restore();
    }
}

// ------------------------------------------------------------------ snapshot rules

ClipboardContents SnippetExpander::snapshotOf(const ClipboardContents& read)
{
    const bool rebuildable = read.offers(pngType)
        || std::any_of(ClipboardContents::fileListTypes().begin(), ClipboardContents::fileListTypes().end(),
                       [&](const QString& type) { return read.offers(type); });
    ClipboardContents kept;
    for (const QString& type : read.types) {
        const auto it = read.data.constFind(type);
        if (type == transientType || it == read.data.constEnd()) {
            continue;
        }
        if ((type == tiffType && rebuildable && it->size() > tiffLimit) || it->size() > typeLimit) {
            continue;
        }
        kept.add(type, *it);
    }
    return kept;
}

ClipboardContents SnippetExpander::transientText(const QString& text)
{
    ClipboardContents contents = ClipboardContents::ofText(text);
    contents.add(transientType, QByteArray());
    contents.add(ClipboardContents::passwordManagerHint, QByteArrayLiteral("secret"));
    return contents;
}

// ------------------------------------------------------------------ jobs

void SnippetExpander::prepare()
{
    if (stage_ != Stage::idle || prefetching_) {
        return;
    }
    prefetched_.reset();
    prefetching_ = true;
    const std::uint64_t generation = ++generation_;
    clipboard_.read(&Clipboard::allTypes, this, [this, generation](ClipboardReadResult result) {
        if (generation != generation_) {
            return;
        }
        prefetching_ = false;
        if (stage_ == Stage::reading) {
            snapshotRead(result);
        } else {
            prefetched_ = std::move(result);
        }
    });
}

void SnippetExpander::cancel()
{
    if (stage_ == Stage::idle) {
        ++generation_;
        prefetching_ = false;
        prefetched_.reset();
    }
}

void SnippetExpander::expand(int backspaces, Compose compose) { enqueue(Job{backspaces, std::move(compose), 0, {}}); }

void SnippetExpander::insert(Compose compose) { enqueue(Job{0, std::move(compose), manualPasteDelayMs, {}}); }

void SnippetExpander::enqueue(Job job)
{
    job.queued.start();
    jobs_.push_back(std::move(job));
    setBusy(true);
    if (stage_ == Stage::idle) {
        startNext();
    }
}

void SnippetExpander::startNext()
{
    if (jobs_.empty()) {
        stage_ = Stage::idle;
        setBusy(false);
        return;
    }
    stage_ = Stage::reading;
    read();
}

void SnippetExpander::read()
{
    if (prefetched_) {
        const ClipboardReadResult result = std::move(*prefetched_);
        prefetched_.reset();
        snapshotRead(result);
        return;
    }
    if (prefetching_) {
        return; // its answer continues the job
    }
    prefetching_ = true;
    const std::uint64_t generation = ++generation_;
    clipboard_.read(&Clipboard::allTypes, this, [this, generation](ClipboardReadResult result) {
        if (generation == generation_) {
            prefetching_ = false;
            snapshotRead(result);
        }
    });
}

void SnippetExpander::snapshotRead(const ClipboardReadResult& result)
{
    const auto* contents = std::get_if<ClipboardContents>(&result);
    if (!contents || contents->isConcealed()) {
        // Without a copy of the user's clipboard nothing is written over it.
        const Failure failure = contents ? Failure::clipboardSecret : Failure::clipboardUnreadable;
        jobs_.pop_front();
        emit failed(failure);
        startNext();
        return;
    }
    snapshot_ = snapshotOf(*contents);
    Job& job = jobs_.front();
    job.compose = [text = job.compose(contents->text())](const std::optional<QString>&) { return text; };
    stage_ = Stage::waiting;
    pasteTimer_.start(static_cast<int>(std::max<qint64>(0, job.pasteDelayMs - job.queued.elapsed())));
}

void SnippetExpander::paste()
{
    Job& job = jobs_.front();
    const QString text = job.compose(std::nullopt);
    // A desktop without key posting still gets the text on the clipboard and back.
    poster_.postBackspaces(job.backspaces);
    clipboard_.write(transientText(text));
    expectedCount_ = clipboard_.changeCount();
    servedBeforePaste_ = clipboard_.servedCount();
    pastePosted_ = poster_.postPaste();
    pastedAt_.start();
    stage_ = Stage::pasted;
    restoreTimer_.start(restoreDelayMs);
}

void SnippetExpander::restoreWhenDue()
{
    if (stage_ != Stage::pasted) {
        return;
    }
    // Fetched, or nobody will fetch it: no posted paste, or the clipboard is no longer ours.
    const bool settled = !pastePosted_ || clipboard_.servedCount() != servedBeforePaste_
        || clipboard_.changeCount() != expectedCount_;
    const qint64 since = pastedAt_.elapsed();
    if (since >= fetchDeadlineMs || (settled && since >= restoreDelayMs)) {
        restore();
        return;
    }
    restoreTimer_.start(static_cast<int>((settled ? restoreDelayMs : fetchDeadlineMs) - since));
}

void SnippetExpander::restore()
{
    restoreTimer_.stop();
    // Someone copied meanwhile (the user, or the application we pasted into): theirs stays.
    if (clipboard_.changeCount() == expectedCount_) {
        gate_.suppressNextChange();
        clipboard_.write(snapshot_);
    }
    snapshot_ = {};
    finishJob();
}

void SnippetExpander::finishJob()
{
    if (!jobs_.empty()) {
        jobs_.pop_front();
    }
    startNext();
}

void SnippetExpander::setBusy(bool busy)
{
    if (busy_ != busy) {
        busy_ = busy;
        emit isBusyChanged(busy);
    }
}

} // namespace qm
