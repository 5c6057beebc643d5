#pragma once

#include <QString>
#include <variant>

namespace qm {

struct RuntimeFolderError {
    QString message;
};

namespace UserRuntimeFolder {

// A private folder of this user for files that live no longer than the session (locks,
// sockets, temporary captures): `$XDG_RUNTIME_DIR/quillmoor/<sub>`, else
// `$TMPDIR/quillmoor-<uid>/<sub>` (TMPDIR unset: /tmp). Every level is created 0700 and
// checked without following links: it must be a real folder, ours, and reachable by no
// one else; a folder that fails the check is never used (another user may have planted
// it). The path, or why there is none.
std::variant<QString, RuntimeFolderError> ensure(const QString& sub = QString());

} // namespace UserRuntimeFolder
} // namespace qm
