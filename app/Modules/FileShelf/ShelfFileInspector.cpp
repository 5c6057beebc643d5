/*
 * Reads facts about files on a worker thread and delivers them on the inspector's own thread.
 * inspect() queues one task per request, factsOf() does the work for each file, and the answer
 * returns as a queued call. The destructor and waitForDone() both wait for the worker, but only
 * waitForDone() also delivers the answers.
 */
#include "app/Modules/FileShelf/ShelfFileInspector.hpp"

#include "app/Modules/FileShelf/ShelfFileType.hpp"
#include "core/Storage/FileDescriptor.hpp"

#include <QCoreApplication>
#include <QFile>

#include <fcntl.h>
#include <sys/stat.h>

namespace qm {

ShelfFileInspector::ShelfFileInspector(QObject* parent) : QObject(parent)
{
    pool_.setObjectName(QStringLiteral("Quillmoor shelf files"));
    // One thread means requests run one after another, in the order given.
    pool_.setMaxThreadCount(1);
    pool_.setExpiryTimeout(0);
}

ShelfFileInspector::~ShelfFileInspector()
{
    // The flag comes first so that a running task stops at its next file; clear() drops tasks not
    // yet begun, and the wait keeps the object alive until the worker has let go of it.
    stopping_->store(true);
    pool_.clear();
    pool_.waitForDone();
}

ShelfFileInspector::Facts ShelfFileInspector::factsOf(const File& file)
{
    Facts facts;
    facts.id = file.id;
    struct stat info { };
    // Through a link, as a file manager shows it: a link to a folder is a folder.
    if (::stat(QFile::encodeName(file.path).constData(), &info) != 0) {
        return facts;
    }
    facts.exists = true;
    facts.isFolder = S_ISDIR(info.st_mode);
    if (!facts.isFolder) {
        facts.size = static_cast<std::int64_t>(info.st_size);
        // The name first; the contents only where the name tells nothing.
        facts.type = ShelfFileType::of(file.path, info).name();
    }
    return facts;
}

bool ShelfFileInspector::openForReading(const QString& path, QFile& file)
{
    // O_NONBLOCK keeps the open from hanging on a pipe without a writer; the fstat check then
    // turns away everything but regular files.
    FileDescriptor fd(::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    struct stat info { };
    if (!fd.isValid() || ::fstat(fd.get(), &info) != 0 || !S_ISREG(info.st_mode)) {
        return false;
    }
    if (!file.open(fd.get(), QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        return false;
    }
    // Released only after a successful open. Until then the descriptor object closes it on each
    // early return.
    fd.release(); // the file closes it now
    return true;
}

void ShelfFileInspector::inspect(QList<File> files, Answer answer)
{
    pool_.start([this, stopping = stopping_, files = std::move(files), answer = std::move(answer)] {
        QList<Facts> found;
        found.reserve(files.size());
        for (const File& file : files) {
            if (stopping->load()) {
                return;
            }
            found << factsOf(file);
        }
        QMetaObject::invokeMethod(
            this, [answer, found = std::move(found)]() mutable { answer(std::move(found)); }, Qt::QueuedConnection);
    });
}

void ShelfFileInspector::waitForDone()
{
    pool_.waitForDone();
    // The answers are still queued events when the worker ends, so they are delivered here, before
    // returning.
    QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
}

} // namespace qm
