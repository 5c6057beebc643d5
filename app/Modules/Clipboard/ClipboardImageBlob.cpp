#include "app/Modules/Clipboard/ClipboardImageBlob.hpp"

#include <QBuffer>
#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QSaveFile>

namespace qm {

namespace {

const QByteArray kPngSignature("\x89PNG\r\n\x1a\n", 8);

} // namespace

std::optional<QByteArray> ClipboardImageBlob::pngBytes(const QString& mimeType, const QByteArray& bytes)
{
    if (bytes.startsWith(kPngSignature))
        return bytes;
    QBuffer in;
    in.setData(bytes);
    QImageReader reader(&in);
    // The reader finds the format from the bytes; the type names it when they do not say.
    if (!reader.canRead() && mimeType.startsWith(QLatin1String("image/")))
        reader.setFormat(mimeType.mid(6).toLatin1());
    const QImage image = reader.read();
    if (image.isNull())
        return std::nullopt;
    QByteArray png;
    QBuffer out(&png);
    out.open(QIODevice::WriteOnly);
    if (!QImageWriter(&out, "png").write(image) || png.isEmpty())
        return std::nullopt;
    return png;
}

QString ClipboardImageBlob::fileName(const QByteArray& png)
{
    return QString::fromLatin1(QCryptographicHash::hash(png, QCryptographicHash::Sha256).toHex())
        + QStringLiteral(".png");
}

std::optional<ClipboardImageBlob> ClipboardImageBlob::persist(const QString& mimeType, const QByteArray& bytes,
                                                              const QString& folder)
{
    const auto png = pngBytes(mimeType, bytes);
    if (!png)
        return std::nullopt;
    if (!QFileInfo::exists(folder) && !QDir().mkpath(folder))
        return std::nullopt;
    const QString path = QDir(folder).filePath(fileName(*png));
    if (!QFileInfo::exists(path)) {
        QSaveFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(*png) != png->size() || !file.commit())
            return std::nullopt;
    }
    return ClipboardImageBlob{path, *png};
}

} // namespace qm
