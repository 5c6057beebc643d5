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
            const auto written = record(job, database);
            if (!written)
                return;
            if (!written->ok())
                result.failure = written->error();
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

std::optional<ClipboardDBResult<void>> ClipboardRecorder::record(const Job& job, ClipboardDB& database)
{
    std::optional<CapturedContent> content = job.content;
    std::optional<ClipboardImageBlob> blob;
    if (content->kind == ClipboardItemKind::image) {
        blob = ClipboardImageBlob::persist(content->imageType, content->imageBytes, job.blobFolder, job.setAside);
        if (!blob)
            content = content->imageCaption ? ClipboardCapture::classifyText(*content->imageCaption) : std::nullopt;
    }
    if (!content)
        return std::nullopt;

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
        return inserted.error();
    }
    return ClipboardDBResult<void>();
}

} // namespace qm
