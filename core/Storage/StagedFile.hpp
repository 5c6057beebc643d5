#pragma once

#include "core/Storage/FileDescriptor.hpp"
#include "core/Storage/FileError.hpp"
#include "core/Storage/FileStamp.hpp"

#include <QByteArray>
#include <QString>
#include <QStringView>

#include <functional>
#include <optional>
#include <stop_token>
#include <variant>

namespace qm {

// New content for a file, staged in a hidden sibling ".<name>.XXXXXX": private to the
// user (0600), flushed to disk, and locked (flock) for as long as this object lives, so that
// the start-up sweep of temporaries a crash left behind never takes one in use. Removed when
// destroyed unless it was moved into place.
class StagedFile {
public:
    // Told the temporary's path just before it is made there (again with another name when
    // one was taken), so that a kill from then on leaves a file whose name is known.
    using BeforeMade = std::function<void(const QString& temporaryPath)>;
    // Told the temporary's path and its open file once it is made and locked, before a byte
    // is written, so that it can be known by its identity from then on.
    using Made = std::function<void(const QString& temporaryPath, int file)>;

    // The staged file, or why it could not be written. Refused, as the system refuses
    // others, when the owner bits of the folder deny writing or those of an existing target
    // deny reading or writing. A stop asked for ends the writing, its temporary removed.
    static std::variant<StagedFile, FileError> write(const QString& target, const QByteArray& bytes,
                                                     const BeforeMade& beforeMade = {},
                                                     const std::stop_token& stop = {}, const Made& made = {});

    StagedFile(StagedFile&& other) noexcept;
    StagedFile& operator=(StagedFile&& other) noexcept;
    ~StagedFile();

    const QString& target() const { return target_; }
    const QString& temporaryPath() const { return temporary_; }

    // Renames the temporary over the target; why not on failure (the target is untouched).
    std::optional<FileError> moveIntoPlace();
    // The temporary was renamed by someone else: nothing is left to remove.
    void markMoved() { temporary_.clear(); }
    // The file written as it is now (once moved into place, the target); none when it
    // cannot be looked at.
    std::optional<FileStamp> stamp() const;

    // Whether `fileName` has the form of a temporary staged for `targetName`.
    static bool isTemporaryName(QStringView fileName, QStringView targetName);
    // Removes a temporary at `path`, a regular file of this user, unless a live StagedFile
    // (of any process) holds it; whether it did.
    static bool removeIfStale(const QString& path);

private:
    StagedFile(QString target, QString temporary, FileDescriptor fd);
    void discard();

    QString target_;
    QString temporary_;
    FileDescriptor fd_;
};

} // namespace qm
