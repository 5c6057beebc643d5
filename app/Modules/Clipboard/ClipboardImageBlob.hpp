#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

namespace qm {

// One image of the history as a PNG file in the image folder, named by the SHA-256 of
// its bytes (64 lower-case hex digits and ".png"), so the same image is stored once.
struct ClipboardImageBlob {
    QString path;
    QByteArray png;

    // PNG bytes are kept as they came; other image data is decoded and written as PNG,
    // private to the user (0600). The folder is made when missing (0700); an existing file
    // is left as it is. Nothing when the bytes are no image or the folder or file cannot be
    // written. A symbolic link in the folder's place is moved aside as "<folder>.corrupt"
    // rather than written through. Any thread.
    static std::optional<ClipboardImageBlob> persist(const QString& mimeType, const QByteArray& bytes,
                                                     const QString& folder);
    // The PNG form of image data: the bytes themselves when they already are PNG.
    static std::optional<QByteArray> pngBytes(const QString& mimeType, const QByteArray& bytes);
    static QString fileName(const QByteArray& png);
};

} // namespace qm
