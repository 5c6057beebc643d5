#include "app/Modules/Clipboard/ClipboardRecorder.hpp"

#include "app/Modules/Clipboard/ClipboardImageBlob.hpp"
#include "app/Modules/Clipboard/ClipboardStore.hpp"
#include "core/Storage/ClipboardDB.hpp"
#include "platform/FreedMemory.hpp"

#include <QLoggingCategory>
#include <QPointer>
#include <QScopeGuard>

namespace qm {

namespace {

Q_LOGGING_CATEGORY(lcRecorder, "quillmoor.clipboard")

} // namespace

ClipboardRecorder::ClipboardRecorder(QObject* parent) : QObject(parent)
{
    pool_.setObjectName(QStringLiteral("Quillmoor clipboard recorder"));
    pool_.setMaxThreadCount(1);
    // A thread only while there is something to record.
    pool_.setExpiryTimeout(0);
}

ClipboardRecorder::~ClipboardRecorder()
{
    pool_.clear();
    pool_.waitForDone();
}

void ClipboardRecorder::waitForDone() { pool_.waitForDone(); }

void ClipboardRecorder::submit(Job job, ClipboardDB& database, ClipboardStore& store,
                               std::function<void(Recorded)> recorded)
{
    QPointer<ClipboardRecorder> self(this);
    pool_.start([self, job = std::move(job), &database, &store, recorded = std::move(recorded)] {
        // A copied image was decoded, converted and hashed here, or a list of files read
        // (the database's page cache full of it).
        const auto largeDone = qScopeGuard([&job, &database] {
            if (job.content.kind == ClipboardItemKind::files)
                database.releaseMemory();
            if (job.content.kind == ClipboardItemKind::image || job.content.kind == ClipboardItemKind::files)
                FreedMemory::returnSoon();
        });
        Recorded result;
        {
            std::lock_guard lock(store.historyWriteMutex());
            auto outcome = record(job, database);
            if (!outcome)
                return;
            result.failure = std::move(outcome->failure);
            result.mendedImage = std::move(outcome->mendedImage);
            // Read back under the lock: the snapshot holds exactly the edits counted so far.
            result.serial = store.editSerial();
            std::tie(result.snapshot, result.complete) = ClipboardStore::readSnapshot(database, job.historyLimit);
        }
        QMetaObject::invokeMethod(
            self.data(),
            [self, recorded, result = std::move(result)] {
                if (self)
                    recorded(result);
            },
            Qt::QueuedConnection);
    });
}

std::optional<ClipboardRecorder::Outcome> ClipboardRecorder::record(const Job& job, ClipboardDB& database)
{
    std::optional<CapturedContent> content = job.content;
    std::optional<ClipboardImageBlob> blob;
    std::optional<Failure> failure;
    if (content->kind == ClipboardItemKind::image) {
        auto persisted = ClipboardImageBlob::persist(content->imageType, content->imageBytes, job.blobFolder,
                                                     job.setAside);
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
    if (!inserted) {
        qCWarning(lcRecorder) << "A copy could not be kept in the clipboard history -" << inserted.error().message;
        // The picture's failure came first and says the more.
        return Outcome{failure ? failure : Failure(inserted.error()), mended};
    }
    return Outcome{failure, mended};
}

} // namespace qm
