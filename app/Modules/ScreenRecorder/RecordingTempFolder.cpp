/*
 * Builds names for raw recordings in one per-user folder and empties that folder, both by way of
 * ensure(), so a folder that can't be had ends either call early.
 */
#include "app/Modules/ScreenRecorder/RecordingTempFolder.hpp"

#include "platform/UserRuntimeFolder.hpp"

#include <QDir>
#include <QFile>
#include <QUuid>
#include <sys/stat.h>
#include <unistd.h>

namespace qm::RecordingTempFolder {

std::variant<QString, RuntimeFolderError> ensure() { return UserRuntimeFolder::ensure(QStringLiteral("recordings")); }

// Only composes the path; no file is created here.
std::variant<QString, RuntimeFolderError> newRawPath()
{
    auto folder = ensure();
    if (folder.index() != 0) {
        return folder;
    }
    return std::get<0>(folder) + QStringLiteral("/raw-") + QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper()
        + QStringLiteral(".mp4");
}

void purge()
{
    auto folder = ensure();
    if (folder.index() != 0) {
        return;
    }
    const QDir dir(std::get<0>(folder));
    const QStringList names = dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString& name : names) {
        const QByteArray native = QFile::encodeName(dir.filePath(name));
        struct stat info { };
        // lstat looks at the entry itself, so a link to a directory counts as a non-directory and
        // is unlinked too.
        if (::lstat(native.constData(), &info) == 0 && !S_ISDIR(info.st_mode)) {
            ::unlink(native.constData()); // a link goes itself; its target is never touched
        }
    }
}

} // namespace qm::RecordingTempFolder
