#pragma once

#include <QString>

#include <optional>

namespace qm {

// A file of ours that could not be used as it was found, told to the user once; the log
// has the paths and the reasons.
struct StorageProblem {
    // The file's name (or the folder's path), never a whole path to a file.
    QString filename;
    // The name beside it under which the file, or a copy of its bytes, was set aside.
    std::optional<QString> setAsideAs;
    // What to say of a file left where it was (no `setAsideAs`).
    QString description;

    bool operator==(const StorageProblem&) const = default;
};

} // namespace qm
