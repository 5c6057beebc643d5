/*
 * Carries copies, edits, searches and disposals through one pool thread and brings their answers
 * back to this object's thread. Each submit function wraps its work as a job that returns a
 * closure; run executes the job in the pool, posts the closure to the object, and afterwards sends
 * the spent closure back to the pool to be destroyed. Edits leave their serial in writtenSerial_,
 * and snapshots and search answers carry it, so a receiver can tell which edits they include.
 * Keeping a copy is the work of record, which uses none of this state and can be called directly.
 */
#include "app/Modules/Clipboard/ClipboardRecorder.hpp"

#include "app/Modules/Clipboard/ClipboardImageBlob.hpp"
#include "core/Storage/ClipboardDB.hpp"
#include "platform/FreedMemory.hpp"

#include <QLoggingCategory>
#include <QScopeGuard>

namespace qm {

namespace {

Q_LOGGING_CATEGORY(lcRecorder, "quillmoor.clipboard")

} // namespace

ClipboardRecorder::ClipboardRecorder(QObject* parent) : QObject(parent)
{
    pool_.setObjectName(QStringLiteral("Quillmoor clipboard recorder"));
    // One thread makes the pool a queue: jobs of equal priority start in the order they were
    // given. It also lets writtenSerial_ be a plain integer, since no two jobs overlap.
    pool_.setMaxThreadCount(1);
    // A thread only while there is something to record.
    pool_.setExpiryTimeout(0);
}

ClipboardRecorder::~ClipboardRecorder() { finish(); }

void ClipboardRecorder::finish()
{
    // Raised before the wait so that jobs still queued see it: copies and searches return at once,
    // and an edit is written without its read back. It is not lowered again, so a copy submitted
    // later is dropped too.
    finishing_ = true;
    pool_.waitForDone();
}

// Waits for the pool only. Answers already posted still need this object's event loop, so
// isAnswered() may be false afterwards.
void ClipboardRecorder::waitForDone() { pool_.waitForDone(); }

void ClipboardRecorder::run(std::function<std::function<void()>()> job)
{
    ++unanswered_;
    // The job is evaluated in the inner capture list, hence on the pool thread; only its finished
    // answer travels. The release at the end goes through run once more, but that job answers with
    // nothing, so the second round stops at the empty check.
    pool_.start([this, job = std::move(job)] {
        // A call posted to an object is dropped when the object goes first.
        QMetaObject::invokeMethod(
            this,
            [this, answer = job()]() mutable {
                // Empty answers are posted as well, or the count would not come back to zero.
                --unanswered_;
                if (!answer)
                    return;
                answer();
                // What the answer holds and the UI did not keep (a history read back after a
                // later edit: some 40 MB) is freed here, not on the UI thread.
                release(std::move(answer));
            },
            Qt::QueuedConnection);
    });
}

void ClipboardRecorder::submit(Job job, ClipboardDB& database, std::function<void(Recorded)> recorded)
{
    run([this, job = std::move(job), &database, recorded = std::move(recorded)]() -> std::function<void()> {
        if (finishing_)
            return {};
        // A copied image was decoded, converted and hashed here, or a list of files read
        // (the database's page cache full of it).
        const auto largeDone = qScopeGuard([&job, &database] {
            if (job.content.kind == ClipboardItemKind::files)
                database.releaseMemory();
            // Judged by the kind that was copied, not the kind that was kept: an image reduced to
            // its caption went through persist all the same.
            if (job.content.kind == ClipboardItemKind::image || job.content.kind == ClipboardItemKind::files)
                FreedMemory::returnSoon();
        });
        auto outcome = record(job, database);
        if (!outcome)
            return {};
        Recorded result;
        result.failure = std::move(outcome->failure);
        result.mendedImage = std::move(outcome->mendedImage);
        result.snapshot = ClipboardSnapshot::read(database, job.historyLimit);
        // A copy has no serial of its own. With edit 7 written before it, the snapshot says 7,
        // even if edit 8 is already queued behind it.
        result.snapshot.serial = writtenSerial_;
        return [recorded, result = std::move(result)] { recorded(result); };
    });
}

void ClipboardRecorder::submitEdit(ClipboardDB& database, std::uint64_t serial, std::function<void(ClipboardDB&)> edit,
                                   std::optional<std::int64_t> readBackLimit,
                                   std::function<void(ClipboardSnapshot)> readBack)
{
    run([this, &database, serial, edit = std::move(edit), readBackLimit,
         readBack = std::move(readBack)]() -> std::function<void()> {
        if (edit)
            edit(database);
        // Noted even when there is no edit to run, so that later snapshots and searches are
        // numbered from here.
        writtenSerial_ = serial;
        if (!readBackLimit || finishing_)
            return {};
        ClipboardSnapshot snapshot = ClipboardSnapshot::read(database, *readBackLimit);
        snapshot.serial = serial;
        return [readBack, snapshot = std::move(snapshot)] { readBack(snapshot); };
    });
}

void ClipboardRecorder::submitSearch(ClipboardDB& database, QString query, std::int64_t limit,
                                     std::function<void(std::optional<QList<ClipboardItem>>, std::uint64_t)> found)
{
    run([this, &database, query = std::move(query), limit, found = std::move(found)]() -> std::function<void()> {
        if (finishing_)
            return {};
        auto rows = database.search(query, limit);
        std::optional<QList<ClipboardItem>> result;
        if (rows.ok())
            result = std::move(rows).value();
        return [found, result = std::move(result), serial = writtenSerial_] { found(result, serial); };
    });
}

void ClipboardRecorder::release(std::function<void()> holder)
{
    run([holder = std::move(holder)]() mutable -> std::function<void()> {
        // Emptied inside the job, so the destruction is over before the empty answer is posted.
        holder = nullptr;
        return {};
    });
}

std::optional<ClipboardRecorder::Outcome> ClipboardRecorder::record(const Job& job, ClipboardDB& database)
{
    // A working copy: a lost picture may give way to its caption below, while the caller's job
    // keeps the original content.
    std::optional<CapturedContent> content = job.content;
    std::optional<ClipboardImageBlob> blob;
    std::optional<Failure> failure;
    if (content->kind == ClipboardItemKind::image) {
        auto persisted =
            ClipboardImageBlob::persist(content->imageType, content->imageBytes, job.blobFolder, job.setAside);
        if (auto* kept = std::get_if<ClipboardImageBlob>(&persisted)) {
            blob = std::move(*kept);
        } else {
            const auto& error = std::get<ClipboardImageBlobError>(persisted);
            const std::optional<QString>& caption = content->imageCaption;
            if (error.kind == ClipboardImageBlobError::Kind::notWritten) {
                // The picture is lost, with or without the text beside it: that is said.
                failure = error;
                qCWarning(lcRecorder)
                    << (caption ? "The picture of a copy could not be kept in the clipboard history, only its text -"
                                : "A copy could not be kept in the clipboard history -")
                    << error.message;
            } else if (error.kind == ClipboardImageBlobError::Kind::tooLarge) {
                qCWarning(lcRecorder) << "The clipboard image is not kept -" << error.message;
            }
            content = caption ? ClipboardCapture::classifyText(*caption) : std::nullopt;
        }
    }
    // Nothing is left to insert. A picture that could not be written is still reported through an
    // Outcome; one that was too large gives nothing, and submit then does not call `recorded`.
    if (!content)
        return failure ? std::optional(Outcome{failure}) : std::nullopt;
    // Mended even when its row is refused: the rows before it paste again.
    const std::optional<QString> mended = blob && blob->mended ? std::optional(blob->path) : std::nullopt;

    ClipboardDB::NewItem item;
    item.kind = content->kind;
    item.sourceAppBundleID = job.sourceApplicationID;
    item.createdAt = job.createdAt;
    switch (content->kind) {
    case ClipboardItemKind::files:
        item.fileURLs = ClipboardContents::localFiles(content->fileListType, content->fileList);
        break;
    case ClipboardItemKind::image:
        // A failed persist replaced the content above, so an image that gets this far has its
        // blob.
        item.imagePath = blob->path;
        item.imageData = blob->png;
        break;
    case ClipboardItemKind::color:
        item.text = content->text;
        item.colorHex = content->text;
        break;
    case ClipboardItemKind::text:
        item.text = content->text;
        break;
    }
    // The list is read again afterwards whether or not these worked.
    const auto inserted = database.insert(item);
    (void)database.prune(job.historyLimit);
    // Pruning has already run here, so the limit is applied even when the new row was refused.
    if (!inserted) {
        qCWarning(lcRecorder) << "A copy could not be kept in the clipboard history -" << inserted.error().message;
        // The picture's failure came first and says the more.
        return Outcome{failure ? failure : Failure(inserted.error()), mended};
    }
    return Outcome{failure, mended};
}

} // namespace qm
