#pragma once

#include "core/Storage/FileError.hpp"

#include <QString>

#include <optional>

#include <sys/stat.h>

namespace qm {

// User data is the user's alone: every file the store writes is 0600 and every folder it
// makes is 0700, whichever path writes them. Permissions the user set on their own files
// are taken away from, never added to, and honoured even where the system would let us
// through (root).
namespace PrivateFiles {

// Creates `folder` and any missing parents (0700) unless something, even a plain file, is
// already there. Why not, on failure.
std::optional<FileError> ensureFolder(const QString& folder);

// Creates an empty file (0600) at `path` unless something, even a link, is already there,
// so that a writer that keeps a file's mode (SQLite, QSaveFile) keeps it private.
void ensureFile(const QString& path);

// Takes group and other access away from an existing file or folder of the user's; owner
// bits the user removed stay removed. A symbolic link is left alone, as is what it points to.
void makePrivate(const QString& path);

// Whether the owner bits of a file or folder of the user's deny `access` (R_OK, W_OK,
// X_OK together). Anything of another owner is left to the system to judge.
bool ownerDenies(const struct stat& info, int access);
// The same for what is at `path` (not followed when a link); false when nothing is there.
bool ownerDenies(const QString& path, int access);

// The platform's text for an errno value.
QString systemError(int error);
// errno's value with that text.
FileError fileError(int error);

// Makes renames and removals in `folder` durable.
void syncFolder(const QString& folder);

} // namespace PrivateFiles
} // namespace qm
