#pragma once

#include <QDateTime>
#include <QImage>
#include <QString>
#include <optional>

class QWidget;

namespace qm {

class FileDialogs;
class LocalizationManager;

// Saving a picture as PNG: the proposed name, the save dialog and an atomic write.
namespace PngExport {

enum class Failure {
    encode, // the picture could not be made into PNG
    write,  // the file could not be written
};

struct WriteError {
    Failure failure;
    QString description; // the system's words, for a failed write
};

// "<prefix>yyyy-MM-dd-HHmmss.png" in local time, e.g. "Quillmoor-Capture-2024-05-01-093005.png".
QString suggestedName(const QString& prefix, const QDateTime& now);
// The path the user chose in a dialog belonging to `owner`, always ending in ".png"
// (added to any other name: what is written is PNG); nullopt when the dialog was
// cancelled.
std::optional<QString> choosePath(FileDialogs& dialogs, QWidget* owner, const LocalizationManager& texts,
                                  const QString& prefix, const QDateTime& now);
// Encodes first, then writes through a temporary file that replaces the target only
// when complete: a failure leaves an existing file as it was.
std::optional<WriteError> write(const QImage& image, const QString& path);

} // namespace PngExport
} // namespace qm
