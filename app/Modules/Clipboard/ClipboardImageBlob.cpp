#include "app/Modules/Clipboard/ClipboardImageBlob.hpp"

#include "app/Modules/Clipboard/PngImageData.hpp"
#include "app/Modules/Clipboard/PngLayout.hpp"
#include "core/Storage/AtomicFile.hpp"
#include "core/Storage/ManagedBlobFolder.hpp"
#include "core/Storage/PortableStorage.hpp"
#include "core/Storage/PrivateFiles.hpp"
#include "core/Storage/SetAside.hpp"
#include "platform/Sha256.hpp"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QLoggingCategory>

#include <cerrno>
#include <cstdint>

#include <sys/stat.h>

namespace qm {

namespace {

Q_LOGGING_CATEGORY(lcImageBlob, "quillmoor.clipboard")

const QByteArray kPngSignature("\x89PNG\r\n\x1a\n", 8);

// Why `folder` is no folder of our own to write in; nothing when it is (made when missing).
std::optional<QString> cannotHoldImages(const QString& folder, const ClipboardImageBlob::SetAsideObserver& setAside)
{
    const QByteArray name = QFile::encodeName(QDir::cleanPath(folder));
    struct stat info { };
    if (::lstat(name.constData(), &info) == 0 && !S_ISDIR(info.st_mode)) {
        // A link is never written through, and a file or a pipe holds no images: it moves
        // aside (a link itself, never what it points to) and a folder of our own is made.
        const auto aside = SetAside::move(QFile::decodeName(name));
        if (const auto* failed = std::get_if<SetAside::Failure>(&aside))
            return QStringLiteral("%1 is not a folder and could not be set aside (%2)").arg(folder, failed->reason);
        qCWarning(lcImageBlob) << "Set aside" << folder << "(not a folder) as" << std::get<QString>(aside);
        if (setAside)
            setAside(QFileInfo(QFile::decodeName(name)).fileName(), std::get<QString>(aside));
    }
    if (auto failure = PrivateFiles::ensureFolder(folder))
        return failure->text;
    if (::lstat(name.constData(), &info) != 0 || !S_ISDIR(info.st_mode))
        return QStringLiteral("%1 is not a folder").arg(folder);
    return std::nullopt;
}

QString fileNameOf(const QByteArray& digest) { return QString::fromLatin1(digest.toHex()) + QStringLiteral(".png"); }

// What stands at an image file's path, against the bytes it is named for.
enum class Held : std::uint8_t {
    nothing, // no regular file (a link of that name is replaced, never written through)
    whole,   // exactly those bytes
    damaged, // a file that no longer holds them: cut short, grown, written over, unreadable
};

// The size is compared first: only a file of the right size is read and hashed, so a file
// that holds its picture costs one read and is never written again.
Held heldAt(const QString& path, const QString& folder, qint64 size, const QByteArray& digest)
{
    struct stat info { };
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0 || !S_ISREG(info.st_mode))
        return Held::nothing;
    if (info.st_size != size)
        return Held::damaged;
    const FileRead file = readBounded(ManagedBlobFolder(folder).openFile(path, size), size);
    return file.outcome == FileRead::Outcome::read && Sha256::of(file.bytes) == digest ? Held::whole : Held::damaged;
}

// Whether the image file could be used as its outcome says; the log says why not.
bool usable(const QString& path, FileRead::Outcome outcome, int error)
{
    QString why;
    switch (outcome) {
    case FileRead::Outcome::read:
        return true;
    case FileRead::Outcome::missing:
        why = QStringLiteral("it is missing or lies outside the image folder");
        break;
    case FileRead::Outcome::tooLarge:
        why = QStringLiteral("it is larger than %1 MiB").arg(ClipboardImageBlob::fileSizeLimit / (1024 * 1024));
        break;
    case FileRead::Outcome::link:
        why = QStringLiteral("it is a symbolic link");
        break;
    case FileRead::Outcome::notAFile:
        why = QStringLiteral("it is not a regular file");
        break;
    case FileRead::Outcome::forbidden:
    case FileRead::Outcome::failed:
    case FileRead::Outcome::unchanged: // never asked for here
        why = PrivateFiles::systemError(error);
        break;
    }
    qCWarning(lcImageBlob) << "The clipboard image" << path << "cannot be used -" << why;
    return false;
}

// The picture the bytes hold, or a null image. The reader keeps to its allocation limit, so
// a size declared past it gives nothing rather than gigabytes.
QImage decoded(const QString& mimeType, const QByteArray& bytes)
{
    QBuffer in;
    in.setData(bytes);
    QImageReader reader(&in);
    // The reader finds the format from the bytes; the type names it when they do not say.
    if (!reader.canRead() && mimeType.startsWith(QLatin1String("image/")))
        reader.setFormat(mimeType.mid(6).toLatin1());
    return reader.read();
}

} // namespace

std::optional<QByteArray> ClipboardImageBlob::pngBytes(const QString& mimeType, const QByteArray& bytes)
{
    if (bytes.startsWith(kPngSignature)) {
        // Kept as they came, they are pasted back as they came: only a picture that decodes.
        if (const auto problem = PngImageData::problem(bytes)) {
            qCWarning(lcImageBlob) << "The copied PNG is not kept -" << *problem;
            return std::nullopt;
        }
        return bytes;
    }
    const QImage image = decoded(mimeType, bytes);
    if (image.isNull())
        return std::nullopt;
    QByteArray png;
    QBuffer out(&png);
    out.open(QIODevice::WriteOnly);
    if (!QImageWriter(&out, "png").write(image) || png.isEmpty())
        return std::nullopt;
    return png;
}

std::optional<QByteArray> ClipboardImageBlob::pastablePng(const QString& path, const QByteArray& bytes)
{
    // Bytes other than those the file was named for were cut short or written over since.
    if (QFileInfo(path).fileName() != fileName(bytes)) {
        qCWarning(lcImageBlob) << "The clipboard image" << path
                               << "cannot be used - it no longer holds the bytes it was written with";
        return std::nullopt;
    }
    // The digest vouches for what was written, not for what a program copied: a copy that
    // was never a whole PNG is not handed on either.
    if (const auto problem = PngLayout::problem(bytes)) {
        qCWarning(lcImageBlob) << "The clipboard image" << path << "cannot be used -" << *problem;
        return std::nullopt;
    }
    return bytes;
}

QString ClipboardImageBlob::fileName(const QByteArray& png) { return fileNameOf(Sha256::of(png)); }

std::variant<ClipboardImageBlob, ClipboardImageBlobError>
ClipboardImageBlob::persist(const QString& mimeType, const QByteArray& bytes, const QString& folder,
                            const SetAsideObserver& setAside)
{
    using Kind = ClipboardImageBlobError::Kind;
    // Recorded, it must paste back: a file no read takes back is not written. A PNG that
    // large is refused before its image data is unpacked.
    const auto tooLarge = [](qsizetype size) { return size > fileSizeLimit; };
    const ClipboardImageBlobError pastTheBound{
        Kind::tooLarge, QStringLiteral("as PNG it is larger than %1 MiB").arg(fileSizeLimit / (1024 * 1024))};
    if (bytes.startsWith(kPngSignature) && tooLarge(bytes.size()))
        return pastTheBound;
    auto png = pngBytes(mimeType, bytes);
    if (!png)
        return ClipboardImageBlobError{Kind::notAnImage, QStringLiteral("the copied bytes are no image")};
    if (tooLarge(png->size()))
        return pastTheBound;
    if (auto failure = cannotHoldImages(folder, setAside))
        return ClipboardImageBlobError{Kind::notWritten, std::move(*failure)};
    const QByteArray digest = Sha256::of(*png);
    const QString path = QDir(folder).filePath(fileNameOf(digest));
    // Named by its content's digest, a file of that name is meant to hold these bytes. One
    // that no longer does would leave every row of this picture unpasteable: it is replaced
    // whole, or left as it was should the write fail.
    const Held held = heldAt(path, folder, png->size(), digest);
    if (held != Held::whole) {
        if (auto failure = AtomicFile::write(path, *png))
            return ClipboardImageBlobError{Kind::notWritten,
                                           QStringLiteral("%1 could not be written (%2)").arg(path, failure->text)};
        if (held == Held::damaged)
            qCWarning(lcImageBlob) << "The clipboard image" << path
                                   << "no longer held the picture it was named for - written again";
    }
    return ClipboardImageBlob{path, std::move(*png), held == Held::damaged};
}

std::optional<FileDescriptor> ClipboardImageBlob::open(const QString& path, const QString& folder)
{
    BoundedFile file = ManagedBlobFolder(folder).openFile(path, fileSizeLimit);
    if (!usable(path, file.outcome, file.error))
        return std::nullopt;
    return std::move(file.file);
}

std::optional<QByteArray> ClipboardImageBlob::read(const QString& path, const QString& folder)
{
    FileRead file = readBounded(ManagedBlobFolder(folder).openFile(path, fileSizeLimit), fileSizeLimit);
    if (!usable(path, file.outcome, file.error))
        return std::nullopt;
    return std::move(file.bytes);
}

} // namespace qm
