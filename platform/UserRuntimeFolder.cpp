/*
 * Builds a private folder path one level at a time, from the runtime base down to the requested
 * subfolder. Each level must pass PrivateFolder's check before the next is attempted, and the
 * first refusal ends the walk with its reason.
 */
#include "platform/UserRuntimeFolder.hpp"

#include "platform/posix/PrivateFolder.hpp"

#include <QFile>

#include <optional>

namespace qm::UserRuntimeFolder {

namespace {

std::optional<QString> ensurePrivateFolder(const QString& path)
{
    if (auto problem = PrivateFolder::ensure(QFile::encodeName(path).toStdString()))
        return QFile::decodeName(QByteArray::fromStdString(problem->describe()));
    return std::nullopt;
}

} // namespace

std::variant<QString, RuntimeFolderError> ensure(const QString& sub)
{
    // Refuses ".." anywhere, even inside a name such as "a..b", so the result cannot climb out of
    // the base.
    if (sub.contains(QLatin1String("..")) || sub.startsWith(QLatin1Char('/')))
        return RuntimeFolderError{QStringLiteral("Not a folder name: %1").arg(sub)};
    QString path = QFile::decodeName(QByteArray::fromStdString(PrivateFolder::runtimeBase()));
    if (auto problem = ensurePrivateFolder(path))
        return RuntimeFolderError{*problem};
    // "a/b" ensures base, base/a and base/a/b in turn; an empty name leaves just the base.
    for (const QString& part : sub.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        path += QLatin1Char('/') + part;
        if (auto problem = ensurePrivateFolder(path))
            return RuntimeFolderError{*problem};
    }
    return path;
}

} // namespace qm::UserRuntimeFolder
