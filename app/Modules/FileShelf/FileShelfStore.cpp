#include "app/Modules/FileShelf/FileShelfStore.hpp"

#include "core/Engines/ByteCountText.hpp"
#include "core/Engines/GraphemeScanner.hpp"

#include <QBuffer>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QMimeDatabase>
#include <QPixmap>

#include <algorithm>
#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qm {

namespace {

constexpr int iconPixels = 64; // 32 points at twice the density
constexpr int nameAttempts = 16;
constexpr int maxBaseNameBytes = 200; // a file name holds at most 255 bytes

QString uniquePart()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper().left(FileShelfStore::uniqueCharacters);
}

bool isLineBreak(QChar c)
{
    const char16_t u = c.unicode();
    return u == u'\n' || u == u'\r' || u == u'\v' || u == u'\f' || u == 0x85 || u == 0x2028 || u == 0x2029;
}

bool writeAll(int fd, const QByteArray& bytes)
{
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + done, static_cast<size_t>(bytes.size() - done));
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return false;
        }
        done += n;
    }
    return true;
}

// A regular file of ours, found without following a link.
bool isOwnRegularFile(const QByteArray& path)
{
    struct stat info { };
    return ::lstat(path.constData(), &info) == 0 && S_ISREG(info.st_mode) && info.st_uid == ::getuid();
}

QIcon iconFromImage(const QImage& image)
{
    if (image.isNull()) {
        return {};
    }
    return QIcon(
        QPixmap::fromImage(image.scaled(iconPixels, iconPixels, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
}

} // namespace

FileShelfStore::FileShelfStore(QString folderName, QObject* parent)
    : QObject(parent), folderName_(std::move(folderName)), folder_(UserRuntimeFolder::ensure(folderName_))
{
    purgeTempDirectory();
}

// ------------------------------------------------------------------ state

const FileShelfItem* FileShelfStore::item(const QUuid& id) const
{
    const int index = indexOf(id);
    return index < 0 ? nullptr : &items_.at(index);
}

int FileShelfStore::indexOf(const QUuid& id) const
{
    for (int i = 0; i < items_.size(); ++i) {
        if (items_.at(i).id == id) {
            return i;
        }
    }
    return -1;
}

void FileShelfStore::setSelectedItemID(const std::optional<QUuid>& id)
{
    const std::optional<QUuid> selected = id && indexOf(*id) >= 0 ? id : std::nullopt;
    if (selected != selectedItemID_) {
        selectedItemID_ = selected;
        emit selectedItemIDChanged();
    }
}

void FileShelfStore::setDropTargeted(bool targeted)
{
    if (targeted != isDropTargeted_) {
        isDropTargeted_ = targeted;
        emit isDropTargetedChanged(targeted);
    }
}

void FileShelfStore::append(FileShelfItem item)
{
    const QUuid id = item.id;
    items_.append(std::move(item));
    if (!selectedItemID_) {
        selectedItemID_ = id;
        emit selectedItemIDChanged();
    }
}

void FileShelfStore::selectFirstIfSelectionLost()
{
    if (selectedItemID_ && indexOf(*selectedItemID_) < 0) {
        selectedItemID_ = items_.isEmpty() ? std::nullopt : std::optional<QUuid>(items_.constFirst().id);
        emit selectedItemIDChanged();
    }
}

QString FileShelfStore::totalFormattedSize(const LocalizationManager& texts) const
{
    std::int64_t total = 0;
    for (const FileShelfItem& item : items_) {
        total += item.byteSize;
    }
    return ByteCountText::fileSize(total, texts);
}

// ------------------------------------------------------------------ adding

int FileShelfStore::addFileURLs(const QList<QUrl>& urls)
{
    int added = 0;
    for (const QUrl& url : urls) {
        if (!url.isLocalFile() || url.toLocalFile().isEmpty()) {
            continue;
        }
        const QString path = QDir::cleanPath(QFileInfo(url.toLocalFile()).absoluteFilePath());
        const bool staged =
            std::any_of(items_.cbegin(), items_.cend(), [&](const FileShelfItem& i) { return i.path == path; });
        if (staged) {
            continue;
        }
        FileShelfItem item;
        item.id = QUuid::createUuid();
        item.path = path;
        item.displayName = QFileInfo(path).fileName();
        item.byteSize = fileSize(path);
        const bool image = isImagePath(path);
        item.kind = image ? ShelfItemKind::image : ShelfItemKind::file;
        item.icon = iconForPath(path, image);
        append(std::move(item));
        ++added;
    }
    if (added > 0) {
        emit itemsChanged();
    }
    return added;
}

bool FileShelfStore::addImage(const QImage& image, const QString& preferredName)
{
    if (image.isNull()) {
        return false;
    }
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "png");
    if (!writer.write(image)) {
        return false;
    }
    const QString prefix = preferredName + QLatin1Char('-') + QString::number(QDateTime::currentSecsSinceEpoch());
    const auto path =
        writeGeneratedFile([&] { return prefix + QLatin1Char('-') + uniquePart() + QStringLiteral(".png"); }, png);
    if (!path) {
        return false;
    }
    stageGenerated(*path, png.size(), ShelfItemKind::image, iconFromImage(image));
    return true;
}

void FileShelfStore::stageGenerated(const QString& path, std::int64_t size, ShelfItemKind kind, QIcon icon)
{
    FileShelfItem item;
    item.id = QUuid::createUuid();
    item.path = path;
    item.displayName = QFileInfo(path).fileName();
    item.byteSize = size;
    item.kind = kind;
    item.isTemporaryGeneratedFile = true;
    item.icon = std::move(icon);
    append(std::move(item));
    emit itemsChanged();
}

bool FileShelfStore::addText(const QString& text)
{
    const QString base = textBaseName(text);
    if (base.isEmpty()) {
        return false;
    }
    const QByteArray bytes = text.toUtf8();
    const auto path =
        writeGeneratedFile([&] { return base + QLatin1Char('-') + uniquePart() + QStringLiteral(".txt"); }, bytes);
    if (!path) {
        return false;
    }
    stageGenerated(*path, bytes.size(), ShelfItemKind::text, iconProvider_.icon(QFileInfo(*path)));
    return true;
}

QString FileShelfStore::textBaseName(const QString& text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty()) {
        return {};
    }
    // Trimmed text starts with a visible character, so its first line is not empty.
    qsizetype end = 0;
    while (end < trimmed.size() && !isLineBreak(trimmed.at(end))) {
        ++end;
    }
    const QStringView line = QStringView(trimmed).left(end);
    QString base;
    int characters = 0;
    qsizetype bytes = 0;
    bool full = false;
    GraphemeScanner scanner;
    scanner.forEach(line, [&](QStringView character) {
        if (full) {
            return;
        }
        QString piece = character.toString();
        for (QChar& c : piece) {
            // A slash would make a folder, a control character an unreadable or cut name.
            if (c == u'/' || c == u':' || c.category() == QChar::Other_Control) {
                c = u'-';
            }
        }
        const qsizetype pieceBytes = piece.toUtf8().size();
        if (characters == textNameCharacters || bytes + pieceBytes > maxBaseNameBytes) {
            full = true;
            return;
        }
        base += piece;
        bytes += pieceBytes;
        ++characters;
    });
    return base.isEmpty() ? QStringLiteral("Text") : base;
}

// ------------------------------------------------------------------ removing

void FileShelfStore::removeItem(const QUuid& id)
{
    const int index = indexOf(id);
    if (index < 0) {
        return;
    }
    const FileShelfItem item = items_.takeAt(index);
    deleteGeneratedFile(item);
    emit itemsChanged();
    selectFirstIfSelectionLost();
}

void FileShelfStore::clearAll()
{
    const bool hadItems = !items_.isEmpty();
    for (const FileShelfItem& item : std::as_const(items_)) {
        deleteGeneratedFile(item);
    }
    items_.clear();
    if (hadItems) {
        emit itemsChanged();
    }
    setSelectedItemID(std::nullopt);
}

int FileShelfStore::pruneMissingFiles()
{
    const qsizetype before = items_.size();
    items_.removeIf([](const FileShelfItem& item) { return !QFileInfo::exists(item.path); });
    const int removed = static_cast<int>(before - items_.size());
    if (removed > 0) {
        emit itemsChanged();
        selectFirstIfSelectionLost();
    }
    return removed;
}

void FileShelfStore::purgeTempDirectory()
{
    folder_ = UserRuntimeFolder::ensure(folderName_);
    const QString* folder = std::get_if<QString>(&folder_);
    if (!folder) {
        return;
    }
    const QByteArray native = QFile::encodeName(*folder);
    DIR* dir = ::opendir(native.constData());
    if (!dir) {
        return;
    }
    while (const dirent* entry = ::readdir(dir)) {
        const QString name = QFile::decodeName(entry->d_name);
        if (!isGeneratedFileName(name)) {
            continue;
        }
        const QByteArray path = native + '/' + entry->d_name;
        if (isOwnRegularFile(path)) {
            (void)::unlink(path.constData());
        }
    }
    ::closedir(dir);
}

void FileShelfStore::deleteGeneratedFile(const FileShelfItem& item) const
{
    const QString* folder = std::get_if<QString>(&folder_);
    if (!item.isTemporaryGeneratedFile || !folder) {
        return;
    }
    const QFileInfo info(item.path);
    if (QDir::cleanPath(info.absolutePath()) != QDir::cleanPath(*folder) || !isGeneratedFileName(info.fileName())) {
        return;
    }
    const QByteArray path = QFile::encodeName(item.path);
    if (isOwnRegularFile(path)) {
        (void)::unlink(path.constData());
    }
}

// ------------------------------------------------------------------ files

std::optional<QString> FileShelfStore::writeGeneratedFile(const std::function<QString()>& makeName,
                                                          const QByteArray& bytes)
{
    folder_ = UserRuntimeFolder::ensure(folderName_);
    const QString* folder = std::get_if<QString>(&folder_);
    if (!folder) {
        return std::nullopt;
    }
    for (int attempt = 0; attempt < nameAttempts; ++attempt) {
        const QString path = *folder + QLatin1Char('/') + makeName();
        const QByteArray native = QFile::encodeName(path);
        // A new file only: an earlier item's file of the same name is never overwritten.
        const int fd = ::open(native.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0) {
            if (errno == EEXIST) {
                continue;
            }
            return std::nullopt;
        }
        const bool written = ::fchmod(fd, 0600) == 0 && writeAll(fd, bytes);
        const bool closed = ::close(fd) == 0;
        if (written && closed) {
            return path;
        }
        (void)::unlink(native.constData());
        return std::nullopt;
    }
    return std::nullopt;
}

bool FileShelfStore::isGeneratedFileName(QStringView name)
{
    static constexpr qsizetype tail = 1 + uniqueCharacters + 4; // "-XXXX.png"
    if (name.size() <= tail || !(name.endsWith(u".png") || name.endsWith(u".txt"))) {
        return false;
    }
    const QStringView unique = name.sliced(name.size() - tail);
    if (unique.front() != u'-') {
        return false;
    }
    for (QChar c : unique.sliced(1, uniqueCharacters)) {
        if (!((c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'F'))) {
            return false;
        }
    }
    return true;
}

bool FileShelfStore::isImagePath(const QString& path)
{
    const QMimeDatabase mimes;
    const QList<QMimeType> types = mimes.mimeTypesForFileName(QFileInfo(path).fileName());
    if (types.isEmpty()) {
        return false;
    }
    const QMimeType& type = types.constFirst();
    if (type.name().startsWith(u"image/")) {
        return true;
    }
    const QStringList ancestors = type.allAncestors();
    return std::any_of(ancestors.cbegin(), ancestors.cend(), [](const QString& a) { return a.startsWith(u"image/"); });
}

std::int64_t FileShelfStore::fileSize(const QString& path)
{
    const QFileInfo info(path);
    if (!info.exists() || info.isDir()) {
        return 0;
    }
    return info.size();
}

QIcon FileShelfStore::iconForPath(const QString& path, bool isImage) const
{
    if (isImage) {
        QImageReader reader(path);
        const QSize size = reader.size();
        if (size.isValid() && (size.width() > iconPixels || size.height() > iconPixels)) {
            // Decode only what the icon needs.
            reader.setScaledSize(size.scaled(iconPixels, iconPixels, Qt::KeepAspectRatio));
        }
        const QIcon icon = iconFromImage(reader.read());
        if (!icon.isNull()) {
            return icon;
        }
    }
    return iconProvider_.icon(QFileInfo(path));
}

} // namespace qm
