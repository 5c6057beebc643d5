#pragma once

#include <QString>

namespace qm {

// Why the system refused a file operation: errno's value, which tells the user's words, and
// the log's text (the system's words, or a sentence around them).
struct FileError {
    int code = 0;
    QString text;

    bool operator==(const FileError&) const = default;
};

} // namespace qm
