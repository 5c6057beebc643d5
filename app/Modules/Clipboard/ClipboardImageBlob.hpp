#pragma once

#include "app/Modules/Clipboard/ClipboardImageBlobError.hpp"
#include "core/Storage/FileDescriptor.hpp"

#include <QByteArray>
#include <QString>
#include <functional>
#include <optional>
#include <variant>

namespace qm {

// One image of the history as a PNG file in the image folder, named by the SHA-256 of
// its bytes (64 lower-case hex digits and ".png"), so the same image is stored once.
struct ClipboardImageBlob {
    QString path;
    QByteArray png;
    // The file stood there damaged and was written again: what was read of it is stale.
    bool mended = false;

    // The largest image file read back. The clipboard gives at most 32 MiB of one type,
    // so every file written here fits twice over; a screenshot of an 8K desktop is a PNG
    // of 10 to 40 MB.
    static constexpr qint64 fileSizeLimit = 64 * 1024 * 1024;

    // Told the folder's name, and where it is kept, when something in its place was set aside.
    using SetAsideObserver = std::function<void(const QString& name, const QString& keptAt)>;

    // PNG bytes are kept as they came, once they are seen to decode; other image data is
    // decoded and written as PNG,
    // private to the user (0600). The folder is made when missing (0700). A file already
    // there that holds these bytes is left as it is; one that does not (cut short, written
    // over: its size differs, or its digest when the sizes agree) is replaced atomically.
    // Why not when the bytes are no image, a PNG larger than a read takes back
    // (fileSizeLimit), or the folder or file cannot be written (a file already there is left
    // as it was). Anything but a folder in the folder's place (a symbolic link, a file, a pipe)
    // is moved aside as "<folder>.corrupt" (or the first free "<folder>.N.corrupt": never over
    // an earlier one) rather than written through, and `setAside` is
    // told. Any thread.
    static std::variant<ClipboardImageBlob, ClipboardImageBlobError>
    persist(const QString& mimeType, const QByteArray& bytes, const QString& folder,
            const SetAsideObserver& setAside = {});
    // The history's image file at `path` opened for reading: only a regular file inside
    // `folder`, reached through no symbolic link, of at most fileSizeLimit bytes; nothing
    // otherwise (the log says why). Never blocks on a pipe.
    static std::optional<FileDescriptor> open(const QString& path, const QString& folder);
    // Its bytes, by the same rules; not on the UI thread, as a file may be large.
    static std::optional<QByteArray> read(const QString& path, const QString& folder);
    // The PNG form of image data: the bytes themselves when they already are a PNG that
    // decodes (PngImageData); nothing for a PNG that would not.
    static std::optional<QByteArray> pngBytes(const QString& mimeType, const QByteArray& bytes);
    // The PNG a paste of the image file at `path` (its bytes) gives, whatever its size:
    // only the bytes the file was written with (their SHA-256 is its name) laid out as a
    // whole PNG (PngLayout). A file cut short, overwritten, or declaring a size its data
    // cannot hold gives nothing (the log says why). No pixel is decoded: it costs what the
    // digest does, some 20 ms for 32 MiB. Not on the UI thread.
    static std::optional<QByteArray> pastablePng(const QString& path, const QByteArray& bytes);
    // The name of the file that holds `png`: their SHA-256 in lower-case hex, and ".png".
    static QString fileName(const QByteArray& png);
};

} // namespace qm
