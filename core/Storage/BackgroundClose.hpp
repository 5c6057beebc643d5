#pragma once

#include "core/Storage/FileDescriptor.hpp"

namespace qm {

// Closes file descriptors beside the caller, on one thread that runs only while some wait to
// be closed. Closing the last descriptor of a file that was replaced frees its blocks, and on
// a file system mounted with "discard" that waits for the disk as long as a flush does.
class BackgroundClose {
public:
    static void close(FileDescriptor fd);
    // Returns once every descriptor handed over before is closed and the thread is gone.
    static void waitForDone();
};

} // namespace qm
