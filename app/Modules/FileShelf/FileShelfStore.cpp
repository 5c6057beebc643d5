#include "app/Modules/FileShelf/FileShelfStore.hpp"

#include "core/Engines/ByteCountText.hpp"
#include "core/Engines/GraphemeScanner.hpp"
#include "platform/FreedMemory.hpp"

#include <QBuffer>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageWriter>
#include <QMimeDatabase>
#include <QPointer>

#include <algorithm>
#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace qm {

namespace {

constexpr int nameAttempts = 16;
constexpr qsizetype manyItems = 1000;
constexpr qsizetype keptNameKinds = 256;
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

void FileShelfStore::appendAll(QList<FileShelfItem> added)
{
    if (added.isEmpty()) {
        return;
    }
    const int first = static_cast<int>(items_.size());
    for (FileShelfItem& item : added) {
        paths_.insert(item.path);
        totalBytes_ += item.byteSize.value_or(0);
        items_.append(std::move(item));
    }
    emit itemsAppended(first, static_cast<int>(added.size()));
    emit itemsChanged();
    if (!selectedItemID_) {
        selectedItemID_ = items_.at(first).id;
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
    return ByteCountText::fileSize(totalBytes_, texts);
}

// ------------------------------------------------------------------ adding

int FileShelfStore::addFileURLs(const QList<QUrl>& urls)
{
    QList<FileShelfItem> added;
    QList<ShelfFileInspector::File> toInspect;
    QSet<QString> inThisCall;
    for (const QUrl& url : urls) {
        if (!url.isLocalFile()) {
            continue;
        }
        const QString local = url.toLocalFile();
        if (local.isEmpty()) {
            continue;
        }
        // Only a relative path asks for the working folder.
        const QString path = QDir::cleanPath(QDir::isAbsolutePath(local) ? local : QDir(local).absolutePath());
        if (paths_.contains(path) || inThisCall.contains(path)) {
            continue;
        }
        inThisCall.insert(path);
        FileShelfItem item;
        item.id = QUuid::createUuid();
        item.path = path;
        item.kind = isImageName(item.displayName()) ? ShelfItemKind::image : ShelfItemKind::file;
        toInspect.append({item.id, path});
        added.append(std::move(item));
    }
    const int count = static_cast<int>(added.size());
    appendAll(std::move(added));
    if (count > 0) {
        inspect(std::move(toInspect), false);
    }
    return count;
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
    stageGenerated(*path, png.size(), ShelfItemKind::image);
    return true;
}

void FileShelfStore::stageGenerated(const QString& path, std::int64_t size, ShelfItemKind kind)
{
    FileShelfItem item;
    item.id = QUuid::createUuid();
    item.path = path;
    item.byteSize = size;
    item.kind = kind;
    item.isTemporaryGeneratedFile = true;
    item.type = kind == ShelfItemKind::image ? QStringLiteral("image/png") : QStringLiteral("text/plain");
    appendAll({std::move(item)});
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
    stageGenerated(*path, bytes.size(), ShelfItemKind::text);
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
    if (index >= 0) {
        removeAt({index});
    }
}

void FileShelfStore::removeAt(const QList<int>& indexes)
{
    if (indexes.isEmpty()) {
        return;
    }
    for (const int index : indexes) {
        const FileShelfItem& item = items_.at(index);
        deleteGeneratedFile(item);
        paths_.remove(item.path);
        totalBytes_ -= item.byteSize.value_or(0);
    }
    // Runs of neighbours go at once, the last run first, so that each told index still
    // names the item it did before.
    qsizetype end = indexes.size();
    while (end > 0) {
        qsizetype start = end - 1;
        while (start > 0 && indexes.at(start - 1) == indexes.at(start) - 1) {
            --start;
        }
        const int first = indexes.at(start);
        const int count = static_cast<int>(end - start);
        items_.remove(first, count);
        emit itemsRemoved(first, count);
        end = start;
    }
    if (items_.isEmpty()) {
        // What the removals left of the list's memory goes with it.
        items_ = {};
        paths_ = {};
        totalBytes_ = 0;
    }
    emit itemsChanged();
    selectFirstIfSelectionLost();
    handBackMemoryAfter(indexes.size());
}

void FileShelfStore::clearAll()
{
    if (!items_.isEmpty()) {
        for (const FileShelfItem& item : std::as_const(items_)) {
            deleteGeneratedFile(item);
        }
        const int count = static_cast<int>(items_.size());
        // At once, not item by item: the program's end clears a shelf of thousands too.
        items_ = {};
        paths_ = {};
        totalBytes_ = 0;
        emit itemsRemoved(0, count);
        emit itemsChanged();
        handBackMemoryAfter(count);
    }
    setSelectedItemID(std::nullopt);
}

void FileShelfStore::handBackMemoryAfter(qsizetype itemCount)
{
    // What a few thousand items freed (their paths, a drop's list, the facts read) goes
    // back to the system rather than staying the program's for good.
    if (itemCount >= manyItems) {
        FreedMemory::returnSoon();
    }
}

// ------------------------------------------------------------------ looking at the files

void FileShelfStore::pruneMissingFiles()
{
    if (pruneRunning_) {
        pruneAgain_ = true;
        return;
    }
    if (items_.isEmpty()) {
        return;
    }
    QList<ShelfFileInspector::File> files;
    files.reserve(items_.size());
    for (const FileShelfItem& item : std::as_const(items_)) {
        files.append({item.id, item.path});
    }
    pruneRunning_ = true;
    inspect(std::move(files), true);
}

void FileShelfStore::inspect(QList<ShelfFileInspector::File> files, bool prune)
{
    ++checksRunning_;
    QPointer<FileShelfStore> self(this);
    inspector_.inspect(std::move(files), [self, prune](QList<ShelfFileInspector::Facts> found) {
        if (!self) {
            return;
        }
        --self->checksRunning_;
        self->apply(found, prune);
        if (prune) {
            self->pruneRunning_ = false;
            if (std::exchange(self->pruneAgain_, false)) {
                self->pruneMissingFiles();
            }
        }
    });
}

void FileShelfStore::apply(const QList<ShelfFileInspector::Facts>& found, bool prune)
{
    // Items are only ever appended or removed, never moved: those the facts are about
    // that are still staged stand in the facts' order, one after another, and only items
    // staged since follow them. One pass over them finds each; a fact whose item has gone
    // is passed over.
    qsizetype at = 0;
    qsizetype first = 0;
    while (first < found.size() && (at = indexOf(found.at(first).id)) < 0) {
        ++first;
    }
    QList<int> gone;
    bool updated = false;
    for (qsizetype i = first; i < found.size() && at < items_.size(); ++i) {
        const ShelfFileInspector::Facts& facts = found.at(i);
        if (items_.at(at).id != facts.id) {
            continue;
        }
        FileShelfItem& item = items_[at];
        if (!facts.exists && prune) {
            gone.append(static_cast<int>(at));
        } else if (!item.isTemporaryGeneratedFile) { // generated ones are known from the bytes written
            const std::optional<std::int64_t> size = facts.isFolder ? 0 : facts.size;
            if (item.byteSize != size || item.isFolder != facts.isFolder || item.type != facts.type) {
                setSize(item, size);
                item.isFolder = facts.isFolder;
                item.type = facts.type;
                updated = true;
            }
        }
        ++at;
    }
    if (updated) {
        emit itemsUpdated();
    }
    removeAt(gone);
    handBackMemoryAfter(found.size());
}

void FileShelfStore::setSize(FileShelfItem& item, std::optional<std::int64_t> size)
{
    totalBytes_ += size.value_or(0) - item.byteSize.value_or(0);
    item.byteSize = size;
}

void FileShelfStore::waitForChecks()
{
    while (checksRunning_ > 0) {
        inspector_.waitForDone();
    }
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

bool FileShelfStore::isImageName(const QString& name) const
{
    // Image types are known by their extensions ("*.png", "*.xcf.gz"): the answer for one
    // serves every name that ends in them, and looking it up costs more than the rest of
    // staging a file. A few hundred kinds of names are kept.
    const qsizetype dot = name.indexOf(QLatin1Char('.'), 1);
    if (dot < 0) {
        return isImagePath(name);
    }
    const QString suffixes = name.mid(dot).toLower();
    const auto known = imageSuffixes_.constFind(suffixes);
    if (known != imageSuffixes_.constEnd()) {
        return *known;
    }
    const bool image = isImagePath(QLatin1Char('a') + suffixes);
    if (imageSuffixes_.size() >= keptNameKinds) {
        imageSuffixes_.clear();
    }
    imageSuffixes_.insert(suffixes, image);
    return image;
}

} // namespace qm
