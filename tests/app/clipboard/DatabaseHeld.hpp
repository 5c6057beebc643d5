#pragma once

// The history database held as a copy of a large picture holds it while the picture is
// hashed: a thread of the test writes a row whose image it reads from a pipe, which is
// closed only when the test releases it. A UI thread that waits for the database would
// wait for ever: after a long while the pipe is closed all the same, and the test says so.

#include "core/Storage/ClipboardDB.hpp"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qm::test {

class DatabaseHeld {
public:
    // The database is held once this returns. `folder` takes the pipe.
    DatabaseHeld(ClipboardDB& database, const QString& folder) : pipe_(QDir(folder).filePath(QStringLiteral("held")))
    {
        const QByteArray path = QFile::encodeName(pipe_);
        ::unlink(path.constData());
        if (::mkfifo(path.constData(), 0600) != 0)
            return;
        holder_ = std::thread([this, &database] {
            ClipboardDB::NewItem item;
            item.kind = ClipboardItemKind::image;
            item.imagePath = pipe_;
            item.createdAt = QDateTime::currentDateTimeUtc().addYears(-1);
            if (auto row = database.insert(item); row.ok())
                (void)database.deleteItem(row.value().id);
        });
        // A pipe opens once both ends do: the reader is inside the database's lock.
        writer_ = ::open(path.constData(), O_WRONLY | O_CLOEXEC);
        watchdog_ = std::thread([this] {
            std::unique_lock lock(mutex_);
            if (!released_.wait_for(lock, std::chrono::seconds(30), [this] { return writer_ < 0; })) {
                outlasted_ = true;
                closeLocked();
            }
        });
    }
    ~DatabaseHeld()
    {
        release();
        if (watchdog_.joinable())
            watchdog_.join();
        if (holder_.joinable())
            holder_.join();
        ::unlink(QFile::encodeName(pipe_).constData());
    }
    DatabaseHeld(const DatabaseHeld&) = delete;
    DatabaseHeld& operator=(const DatabaseHeld&) = delete;

    bool isHeld()
    {
        std::lock_guard lock(mutex_);
        return writer_ >= 0;
    }
    // The database is free once the row is written and deleted again.
    void release()
    {
        {
            std::lock_guard lock(mutex_);
            closeLocked();
        }
        released_.notify_all();
        if (holder_.joinable())
            holder_.join();
    }
    // Whether it had to be let go because something waited for it.
    bool outlasted()
    {
        std::lock_guard lock(mutex_);
        return outlasted_;
    }

private:
    void closeLocked()
    {
        if (writer_ >= 0)
            ::close(writer_);
        writer_ = -1;
    }

    QString pipe_;
    std::thread holder_;
    std::thread watchdog_;
    std::mutex mutex_;
    std::condition_variable released_;
    int writer_ = -1;
    bool outlasted_ = false;
};

} // namespace qm::test
