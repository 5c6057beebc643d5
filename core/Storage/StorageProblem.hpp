#pragma once

#include <QString>

#include <cstdint>

namespace qm {

// A file of ours that could not be used as it was found, told to the user once; the log
// has the paths and the reasons. It names what happened, not how to say it: the toast
// words it in the UI language.
struct StorageProblem {
    enum class Kind : std::uint8_t {
        setAside,          // the file, or a copy of its bytes, is kept beside it as `setAsideAs`
        notAFile,          // something else stands in the file's place; its defaults are in use
        unreadable,        // the file cannot be read; its defaults are in use, the file stays
        folderNotWritable, // the data folder refuses writes; changes are not saved
        notKept,           // the file cannot be written; changes last until the program ends
        historyUnavailable, // the clipboard database cannot be opened; the history is off
        historyNotWritten   // the clipboard database takes no new rows (a full disk); copies are not kept
    };

    Kind kind;
    // The file's name (or the folder's path), never a whole path to a file.
    QString filename;
    // With `setAside`: the name beside it under which the file or its bytes are kept.
    QString setAsideAs = {};

    static StorageProblem setAside(const QString& filename, const QString& keptAs)
    {
        return {Kind::setAside, filename, keptAs};
    }

    bool operator==(const StorageProblem&) const = default;
};

} // namespace qm
