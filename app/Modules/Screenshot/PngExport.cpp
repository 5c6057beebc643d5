#include "app/Modules/Screenshot/PngExport.hpp"

#include "platform/FileDialogs.hpp"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QImageWriter>
#include <QSaveFile>
#include <QStandardPaths>

namespace qm::PngExport {

QString suggestedName(const QString& prefix, const QDateTime& now)
{
    return prefix + now.toLocalTime().toString(QStringLiteral("yyyy-MM-dd-HHmmss")) + QStringLiteral(".png");
}

QString startFolder()
{
    const QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    return !pictures.isEmpty() && QFileInfo(pictures).isDir() ? pictures : QDir::homePath();
}

std::optional<QString> choosePath(FileDialogs& dialogs, QWidget* owner, const QString& prefix, const QDateTime& now)
{
    SaveFileRequest request;
    request.title = QStringLiteral("Save PNG");
    request.directory = startFolder();
    request.suggestedName = suggestedName(prefix, now);
    request.nameFilters = {QStringLiteral("PNG image (*.png)")};
    request.requiredSuffix = QStringLiteral("png");
    request.owner = owner;
    std::optional<QString> path = dialogs.chooseSaveLocation(request);
    if (!path || path->isEmpty()) {
        return std::nullopt;
    }
    if (!path->endsWith(QStringLiteral(".png"), Qt::CaseInsensitive)) {
        path->append(QStringLiteral(".png"));
    }
    return path;
}

std::optional<WriteError> write(const QImage& image, const QString& path)
{
    QByteArray png;
    {
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        QImageWriter writer(&buffer, "png");
        if (image.isNull() || !writer.write(image)) {
            return WriteError{Failure::encode, writer.errorString()};
        }
    }
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(png) != png.size() || !file.commit()) {
        return WriteError{Failure::write, file.errorString()};
    }
    return std::nullopt;
}

} // namespace qm::PngExport
