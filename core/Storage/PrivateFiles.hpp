#pragma once

#include <QString>

#include <optional>

namespace qm {

// User data is the user's alone: every file the store writes is 0600 and every folder it
// makes is 0700, whichever path writes them.
namespace PrivateFiles {

// Creates `folder` and any missing parents (0700) unless something, even a plain file, is
// already there. The reason on failure.
std::optional<QString> ensureFolder(const QString& folder);

// Takes group and other access away from an existing file or folder of the user's: files
// end 0600, folders 0700. A symbolic link is left alone, as is what it points to.
void makePrivate(const QString& path);

// The platform's text for an errno value.
QString systemError(int error);

// Makes renames and removals in `folder` durable.
void syncFolder(const QString& folder);

} // namespace PrivateFiles
} // namespace qm
