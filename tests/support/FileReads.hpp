#pragma once

#include <QFile>
#include <QString>

#include "core/Storage/FileDescriptor.hpp"

#include <sys/inotify.h>
#include <unistd.h>

namespace qm::test {

// Tells how many times a file's bytes were read since the last look, by whichever code of
// the process: each opening that read anything before it was closed counts once.
class FileReads {
public:
    explicit FileReads(const QString& path) : fd_(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC))
    {
        ::inotify_add_watch(fd_.get(), QFile::encodeName(path).constData(), IN_ACCESS | IN_CLOSE);
    }

    // The openings that read since the last call.
    int taken()
    {
        int reads = 0;
        alignas(inotify_event) char buffer[4096];
        for (ssize_t got; (got = ::read(fd_.get(), buffer, sizeof buffer)) > 0;) {
            for (ssize_t at = 0; at < got;) {
                const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
                if (event->mask & IN_ACCESS)
                    reading_ = true;
                if ((event->mask & IN_CLOSE) && reading_) {
                    reading_ = false;
                    ++reads;
                }
                at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
            }
        }
        return reads;
    }

private:
    FileDescriptor fd_;
    bool reading_ = false;
};

} // namespace qm::test
