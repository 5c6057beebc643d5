#pragma once

#include <QString>

namespace qm {

// A failure of the clipboard database; the message is SQLite's own text (or the file
// system's for a folder that cannot be made). Compared by case and message.
struct ClipboardDBError {
    enum class Code {
        openFailed,       // the connection cannot be opened
        prepareFailed,    // a statement cannot be prepared
        stepFailed,       // a statement does not run to its end, or the open-time script fails
        fileSystemFailed, // the database's folder cannot be created
        notADatabase,     // the file is not an SQLite database, or a damaged one
        wrongSchema,      // a database whose clipboard_items is no table of our columns
        symbolicLink,     // a link stands in the place of the database or a journal file
    };

    Code code = Code::stepFailed;
    QString message;

    static ClipboardDBError openFailed(QString message) { return {Code::openFailed, std::move(message)}; }
    static ClipboardDBError prepareFailed(QString message) { return {Code::prepareFailed, std::move(message)}; }
    static ClipboardDBError stepFailed(QString message) { return {Code::stepFailed, std::move(message)}; }
    static ClipboardDBError fileSystemFailed(QString message) { return {Code::fileSystemFailed, std::move(message)}; }
    static ClipboardDBError notADatabase(QString message) { return {Code::notADatabase, std::move(message)}; }
    static ClipboardDBError wrongSchema(QString message) { return {Code::wrongSchema, std::move(message)}; }
    static ClipboardDBError symbolicLink(QString message) { return {Code::symbolicLink, std::move(message)}; }

    // Whether a new database in place of the file is the cure (it is set aside first).
    bool needsSettingAside() const
    {
        return code == Code::notADatabase || code == Code::wrongSchema || code == Code::symbolicLink;
    }

    friend bool operator==(const ClipboardDBError&, const ClipboardDBError&) = default;
};

} // namespace qm
