/*
 * Turns a picture into a PNG file in two separate steps: the caller first asks for a path, then
 * passes it with the image to the write step. Nothing is kept between the calls. Failures come
 * back as values, with the stage that failed and a description.
 */
#include "app/Modules/Screenshot/PngExport.hpp"

#include "core/I18n/LocalizationManager.hpp"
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

std::optional<QString> choosePath(FileDialogs& dialogs, QWidget* owner, const LocalizationManager& texts,
                                  const QString& prefix, const QDateTime& now)
{
    SaveFileRequest request;
    request.title = texts.string(QStringLiteral("module.screenshot.save_png"));
    request.directory = saveFolderFor(QStandardPaths::PicturesLocation);
    request.suggestedName = suggestedName(prefix, now);
    request.nameFilters = {texts.string(QStringLiteral("module.screenshot.save_dialog.filter"))};
    request.requiredSuffix = QStringLiteral("png");
    request.owner = owner;
    std::optional<QString> path = dialogs.chooseSaveLocation(request);
    // An empty path counts as a cancel, so a returned path is never empty.
    if (!path || path->isEmpty()) {
        return std::nullopt;
    }
    return path;
}

std::optional<WriteError> write(const QImage& image, const QString& path)
{
    // The whole PNG is held in memory first, so an encoding failure never opens the target.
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
    // The chain stops at the first failure, so commit() runs only after every byte was accepted.
    if (!file.open(QIODevice::WriteOnly) || file.write(png) != png.size() || !file.commit()) {
        return WriteError{Failure::write, file.errorString()};
    }
    return std::nullopt;
}

} // namespace qm::PngExport
