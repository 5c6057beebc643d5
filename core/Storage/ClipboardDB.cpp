#include "core/Storage/ClipboardDB.hpp"

#include "core/Brand/AppBrand.hpp"
#include "core/Storage/ClipboardSearchQuery.hpp"
#include "core/Storage/FileDescriptor.hpp"
#include "core/Storage/JsonScanner.hpp"
#include "core/Storage/JsonTextSink.hpp"
#include "core/Storage/ManagedBlobFolder.hpp"
#include "core/Storage/PrivateFiles.hpp"
#include "core/Storage/SetAside.hpp"
#include "core/Storage/SqliteMayContain.hpp"
#include "core/Storage/SqliteStatement.hpp"
#include "core/Storage/SqliteTransaction.hpp"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QSet>

#include <sqlite3.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qm {
namespace {

Q_LOGGING_CATEGORY(lcClipboardDB, "quillmoor.clipboard")

// No link is followed to the database: another program's file would gain our tables.
constexpr int kOpenFlags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX | SQLITE_OPEN_NOFOLLOW;

constexpr const char* kDatabaseParts[] = {"", "-wal", "-shm"};

// Every column and the rowid, as the statements below use them: a table that lacks one
// cannot hold the history.
constexpr char kSchemaFits[] =
    "SELECT rowid, id, kind, text_content, image_path, file_urls_json, color_hex, "
    "source_app_bundle_id, created_at, is_pinned, content_hash FROM clipboard_items LIMIT 0;";
constexpr char kTableKind[] = "SELECT type FROM sqlite_master WHERE name = 'clipboard_items';";

constexpr char kSchemaScript[] =
    "PRAGMA journal_mode = WAL;"
    "PRAGMA busy_timeout = 2000;"
    "CREATE TABLE IF NOT EXISTS clipboard_items ("
    "id TEXT PRIMARY KEY NOT NULL, "
    "kind TEXT NOT NULL, "
    "text_content TEXT, "
    "image_path TEXT, "
    "file_urls_json TEXT, "
    "color_hex TEXT, "
    "source_app_bundle_id TEXT, "
    "created_at REAL NOT NULL, "
    "is_pinned INTEGER NOT NULL DEFAULT 0, "
    "content_hash TEXT NOT NULL UNIQUE);"
    "CREATE INDEX IF NOT EXISTS idx_clipboard_created_at ON clipboard_items(created_at DESC);"
    "CREATE INDEX IF NOT EXISTS idx_clipboard_pinned ON clipboard_items(is_pinned);";

// Ours on top of the shared schema: the write-ahead journal only needs NORMAL syncing to
// stay consistent; reading through a memory map spares a system call per page, which is
// most of the cost of looking through long texts; the pinned-first listing, the pruning
// order and the image-file reference check each get an index that serves them directly.
constexpr char kLocalSchemaScript[] =
    "PRAGMA synchronous = NORMAL;"
    "PRAGMA mmap_size = 268435456;"
    "CREATE INDEX IF NOT EXISTS idx_clipboard_pinned_created ON clipboard_items(is_pinned, created_at, id);"
    "CREATE INDEX IF NOT EXISTS idx_clipboard_image_path ON clipboard_items(image_path) WHERE image_path IS NOT NULL;";

// A trigram index over the searched columns, kept in step by triggers. It only narrows the
// rows that the LIKE conditions then decide, so results are the same with or without it.
#define QM_TRIGRAM_DELETE_TRIGGER                                                                                      \
    "CREATE TRIGGER IF NOT EXISTS clipboard_items_fts_after_delete AFTER DELETE ON clipboard_items BEGIN "             \
    "INSERT INTO clipboard_items_fts(clipboard_items_fts, rowid, text_content, color_hex, file_urls_json, "            \
    "source_app_bundle_id) VALUES ('delete', old.rowid, old.text_content, old.color_hex, old.file_urls_json, "         \
    "old.source_app_bundle_id); END;"
constexpr char kTrigramSchemaScript[] =
    "CREATE VIRTUAL TABLE IF NOT EXISTS clipboard_items_fts USING fts5("
    "text_content, color_hex, file_urls_json, source_app_bundle_id, "
    "content='clipboard_items', tokenize='trigram', detail='none');"
    "CREATE TRIGGER IF NOT EXISTS clipboard_items_fts_after_insert AFTER INSERT ON clipboard_items BEGIN "
    "INSERT INTO clipboard_items_fts(rowid, text_content, color_hex, file_urls_json, source_app_bundle_id) "
    "VALUES (new.rowid, new.text_content, new.color_hex, new.file_urls_json, new.source_app_bundle_id); "
    "END;" QM_TRIGRAM_DELETE_TRIGGER
    "CREATE TRIGGER IF NOT EXISTS clipboard_items_fts_after_update AFTER UPDATE ON clipboard_items "
    "WHEN old.rowid IS NOT new.rowid OR old.text_content IS NOT new.text_content "
    "OR old.color_hex IS NOT new.color_hex OR old.file_urls_json IS NOT new.file_urls_json "
    "OR old.source_app_bundle_id IS NOT new.source_app_bundle_id BEGIN "
    "INSERT INTO clipboard_items_fts(clipboard_items_fts, rowid, text_content, color_hex, file_urls_json, "
    "source_app_bundle_id) VALUES ('delete', old.rowid, old.text_content, old.color_hex, old.file_urls_json, "
    "old.source_app_bundle_id); "
    "INSERT INTO clipboard_items_fts(rowid, text_content, color_hex, file_urls_json, source_app_bundle_id) "
    "VALUES (new.rowid, new.text_content, new.color_hex, new.file_urls_json, new.source_app_bundle_id); END;";

// A deletion of many rows goes without the delete trigger, which reads every deleted text
// back and splits it into trigrams again (seconds for a large history); the index is then
// emptied or made again from the rows that remain, all in the deletion's transaction.
constexpr char kDropTrigramDeleteTrigger[] = "DROP TRIGGER IF EXISTS clipboard_items_fts_after_delete;";
constexpr char kTrigramDeleteTrigger[] = QM_TRIGRAM_DELETE_TRIGGER;
constexpr char kEmptyTrigramIndex[] = "INSERT INTO clipboard_items_fts(clipboard_items_fts) VALUES('delete-all');";
constexpr char kRebuildTrigramIndex[] = "INSERT INTO clipboard_items_fts(clipboard_items_fts) VALUES('rebuild');";
#undef QM_TRIGRAM_DELETE_TRIGGER

// Another program may have written rows while the triggers were missing, or renumbered
// rowids (VACUUM); either shows as a mismatch of the row count or the highest rowid.
constexpr char kTrigramInStep[] =
    "SELECT (SELECT COUNT(*) FROM clipboard_items) = (SELECT COUNT(*) FROM clipboard_items_fts_docsize) "
    "AND (SELECT MAX(rowid) FROM clipboard_items) IS (SELECT MAX(id) FROM clipboard_items_fts_docsize);";

#define QM_CLIPBOARD_COLUMNS                                                                                           \
    "id, kind, text_content, image_path, file_urls_json, color_hex, source_app_bundle_id, created_at, is_pinned, "     \
    "content_hash"

// Ties in time are broken by id so that listing, searching and pruning agree on one order.
#define QM_NEWEST_FIRST "created_at DESC, id DESC"

// ?1 the query pattern, ?2 and ?3 its stored file-URL forms. LIKE folds ASCII letters
// itself, exactly as LOWER() does in this SQLite (built without ICU), so the columns are
// not lower-cased first: copying every 100 KB text for that was half the cost of a search.
// CAST keeps a BLOB matched as text, as LOWER() would. ?7, the query's longest ASCII run,
// spares LIKE the texts that cannot match: through 90 KB of common words LIKE takes some
// 170 us, the quick test 5 us, and a rare phrase of such words has every long text as a
// trigram candidate.
#define QM_SEARCH_MATCHES                                                                                              \
    "((qm_may_contain(text_content, ?7) AND CAST(text_content AS TEXT) LIKE LOWER(?1) ESCAPE '\\') "                   \
    "OR CAST(color_hex AS TEXT) LIKE LOWER(?1) ESCAPE '\\' "                                                           \
    "OR CAST(file_urls_json AS TEXT) LIKE LOWER(?2) ESCAPE '\\' "                                                      \
    "OR CAST(file_urls_json AS TEXT) LIKE LOWER(?3) ESCAPE '\\' "                                                      \
    "OR CAST(source_app_bundle_id AS TEXT) LIKE LOWER(?1) ESCAPE '\\')"

#define QM_SEARCH_ORDER " ORDER BY is_pinned DESC, " QM_NEWEST_FIRST " LIMIT ?4;"
#define QM_TRIGRAM_CANDIDATES "(SELECT rowid FROM clipboard_items_fts WHERE clipboard_items_fts MATCH ?5)"

constexpr char kFetchPinnedFirst[] = "SELECT " QM_CLIPBOARD_COLUMNS " FROM clipboard_items "
                                     "ORDER BY is_pinned DESC, " QM_NEWEST_FIRST " LIMIT ? OFFSET ?;";
constexpr char kFetchNewestFirst[] = "SELECT " QM_CLIPBOARD_COLUMNS " FROM clipboard_items "
                                     "ORDER BY " QM_NEWEST_FIRST " LIMIT ? OFFSET ?;";

// Search plans; all give the same rows in the same order. They return row ids only, so
// that sorting never copies a 100 KB text, and the few rows shown are read afterwards.
// The plain scan walks the history in order and stops at the limit: quick when matches
// are common, a read of every row when they are rare.
constexpr char kSearchScan[] = "SELECT rowid FROM clipboard_items WHERE " QM_SEARCH_MATCHES QM_SEARCH_ORDER;
// Reads only the trigram candidates, then sorts: for a handful of candidates.
constexpr char kSearchCandidates[] =
    "SELECT rowid FROM clipboard_items WHERE rowid IN " QM_TRIGRAM_CANDIDATES " AND " QM_SEARCH_MATCHES QM_SEARCH_ORDER;
// Tests only the first ?6 rows of the history: when they already hold enough matches,
// those are the answer.
constexpr char kSearchHead[] =
    "SELECT rowid FROM clipboard_items WHERE rowid IN (SELECT rowid FROM clipboard_items "
    "ORDER BY is_pinned DESC, " QM_NEWEST_FIRST " LIMIT ?6) AND " QM_SEARCH_MATCHES QM_SEARCH_ORDER;
// Walks the history in order, testing LIKE only on trigram candidates ("+" keeps the
// planner on the ordered index rather than on the candidate list).
constexpr char kSearchScanCandidates[] = "SELECT rowid FROM clipboard_items WHERE +rowid IN " QM_TRIGRAM_CANDIDATES
                                         " AND " QM_SEARCH_MATCHES QM_SEARCH_ORDER;
constexpr char kFetchByRowid[] = "SELECT " QM_CLIPBOARD_COLUMNS " FROM clipboard_items WHERE rowid = ?;";
constexpr char kCountCandidates[] =
    "SELECT COUNT(*) FROM (SELECT rowid FROM clipboard_items_fts WHERE clipboard_items_fts MATCH ?1 LIMIT ?2);";
// Each candidate may be a 100 KB text that LIKE has to read through.
constexpr std::int64_t kFewCandidates = 32;
constexpr int kHeadRows = 256;

constexpr char kFindByHash[] =
    "SELECT rowid, " QM_CLIPBOARD_COLUMNS " FROM clipboard_items WHERE content_hash = ? LIMIT 1;";
constexpr char kInsert[] =
    "INSERT INTO clipboard_items (" QM_CLIPBOARD_COLUMNS ") VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?);";
constexpr char kRefresh[] = "UPDATE clipboard_items SET created_at = ?, source_app_bundle_id = ? WHERE rowid = ?;";
// Ids are written upper-case but read in either case, so both spellings are looked up.
constexpr char kFindById[] = "SELECT rowid, " QM_CLIPBOARD_COLUMNS " FROM clipboard_items WHERE id IN (?1, ?2) "
                             "ORDER BY id = ?1 DESC LIMIT 1;";
constexpr char kSetPinned[] = "UPDATE clipboard_items SET is_pinned = ? WHERE rowid = ?;";
constexpr char kImagePathsById[] =
    "SELECT image_path FROM clipboard_items WHERE id IN (?1, ?2) AND image_path IS NOT NULL;";
constexpr char kDeleteById[] = "DELETE FROM clipboard_items WHERE id IN (?1, ?2);";
constexpr char kImagePathsAll[] = "SELECT image_path FROM clipboard_items WHERE image_path IS NOT NULL "
                                  "ORDER BY created_at, id;";
constexpr char kImagePathsUnpinned[] =
    "SELECT image_path FROM clipboard_items WHERE is_pinned = 0 AND image_path IS NOT NULL "
    "ORDER BY created_at, id;";
constexpr char kDeleteAll[] = "DELETE FROM clipboard_items;";
constexpr char kDeleteUnpinned[] = "DELETE FROM clipboard_items WHERE is_pinned = 0;";
constexpr char kCountAll[] = "SELECT COUNT(*) FROM clipboard_items;";
constexpr char kCountPinned[] = "SELECT COUNT(*) FROM clipboard_items WHERE is_pinned = 1;";
// The rows with is_pinned = 0, counted as all rows less the others: a whole-table count
// is cheap and the others are few, where counting the zeros walks nearly the whole index.
constexpr char kCountUnpinned[] = "SELECT (SELECT COUNT(*) FROM clipboard_items) "
                                  "- (SELECT COUNT(*) FROM clipboard_items WHERE is_pinned > 0) "
                                  "- (SELECT COUNT(*) FROM clipboard_items WHERE is_pinned < 0) "
                                  "- (SELECT COUNT(*) FROM clipboard_items WHERE is_pinned IS NULL);";
constexpr char kOldestUnpinnedImagePaths[] = "SELECT image_path FROM clipboard_items WHERE is_pinned = 0 "
                                             "ORDER BY created_at, id LIMIT ?;";
constexpr char kDeleteOldestUnpinned[] =
    "DELETE FROM clipboard_items WHERE rowid IN (SELECT rowid FROM clipboard_items "
    "WHERE is_pinned = 0 ORDER BY created_at, id LIMIT ?);";
constexpr char kImagePathsLike[] = "SELECT image_path FROM clipboard_items WHERE image_path IS NOT NULL "
                                   "AND image_path LIKE ? ESCAPE '\\';";

#undef QM_CLIPBOARD_COLUMNS
#undef QM_NEWEST_FIRST
#undef QM_SEARCH_MATCHES
#undef QM_SEARCH_ORDER
#undef QM_TRIGRAM_CANDIDATES

int clampToInt32(std::int64_t value)
{
    return static_cast<int>(std::clamp<std::int64_t>(value, 0, std::numeric_limits<std::int32_t>::max()));
}

QString upperUuidText(const QUuid& id) { return id.toString(QUuid::WithoutBraces).toUpper(); }

// The canonical 36-character form only, in either case.
std::optional<QUuid> parseUuid(QByteArrayView text)
{
    if (text.size() != 36)
        return std::nullopt;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char c = text[i];
        const bool hyphen = i == 8 || i == 13 || i == 18 || i == 23;
        const bool hex = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
        if (hyphen ? c != '-' : !hex)
            return std::nullopt;
    }
    return QUuid::fromString(QLatin1StringView(text.data(), text.size()));
}

double secondsSince1970(const QDateTime& when) { return static_cast<double>(when.toMSecsSinceEpoch()) / 1000.0; }

QDateTime dateFromSeconds(double seconds)
{
    // Beyond any date QDateTime can show; also keeps llround defined.
    constexpr double kLimit = 8.64e12;
    if (!std::isfinite(seconds))
        seconds = 0;
    seconds = std::clamp(seconds, -kLimit, kLimit);
    return QDateTime::fromMSecsSinceEpoch(std::llround(seconds * 1000.0), Qt::UTC);
}

std::optional<QByteArray> encodeFileURLs(const FileURLList& urls)
{
    if (urls.isEmpty())
        return std::nullopt;
    JsonTextSink json(false);
    json.beginArray();
    std::string text;
    urls.forEachEncoded([&](QByteArrayView prefix, QByteArrayView rest) {
        text.assign(prefix.data(), static_cast<std::size_t>(prefix.size()));
        text.append(rest.data(), static_cast<std::size_t>(rest.size()));
        json.utf8(text);
    });
    json.endArray();
    return json.text();
}

// A JSON array of URL texts, read in place: a list of a hundred thousand files builds
// no document of its own. Anything else (not JSON, not an array, an element that is no
// string) gives no files; a text that is no valid URL is left out.
FileURLList decodeFileURLs(QByteArrayView bytes)
{
    JsonScanner in(bytes.data(), bytes.data() + bytes.size());
    if (!in.skipByteOrderMark())
        return {};
    in.skipWhitespace();
    if (!in.take('['))
        return {};
    in.skipWhitespace();
    if (in.take(']'))
        return {};
    FileURLList urls;
    // Each text has its two quotes; canonical ones have no other.
    urls.reserve(bytes.count('"') / 2, bytes.size());
    std::string text;
    for (;;) {
        in.skipWhitespace();
        text.clear();
        if (!in.take('"') || !in.string(&text))
            return {};
        (void)urls.appendText(QByteArrayView(text.data(), static_cast<qsizetype>(text.size())), false);
        in.skipWhitespace();
        if (in.take(']'))
            break;
        if (!in.take(','))
            return {};
    }
    if (!in.atDocumentEnd())
        return {};
    urls.squeeze();
    return urls;
}

// Rows that another program wrote badly (no valid id, unknown kind, no hash) are skipped.
std::optional<ClipboardItem> itemFromRow(const SqliteStatement& row, int first)
{
    if (row.isNull(first) || row.isNull(first + 1) || row.isNull(first + 9))
        return std::nullopt;
    const auto id = parseUuid(row.utf8(first));
    if (!id)
        return std::nullopt;
    const auto kindText = row.utf8(first + 1);
    const auto kind = clipboardItemKindFromRaw(QString::fromUtf8(kindText.data(), kindText.size()));
    if (!kind)
        return std::nullopt;
    ClipboardItem item;
    item.id = *id;
    item.kind = *kind;
    item.textContent = row.text(first + 2);
    item.imagePath = row.text(first + 3);
    item.fileURLs = row.isNull(first + 4) ? FileURLList() : decodeFileURLs(row.utf8(first + 4));
    item.colorHex = row.text(first + 5);
    item.sourceAppBundleID = row.text(first + 6);
    item.createdAt = dateFromSeconds(row.real(first + 7));
    item.isPinned = row.real(first + 8) != 0.0;
    item.contentHash = *row.text(first + 9);
    return item;
}

// Whether the file could be an SQLite database: absent, empty (a new one), or starting with
// SQLite's header text.
bool hasDatabaseHeader(const QString& path)
{
    const FileDescriptor fd(
        ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    struct stat info { };
    if (!fd.isValid() || ::fstat(fd.get(), &info) != 0 || !S_ISREG(info.st_mode) || info.st_size == 0)
        return true;
    static constexpr char kHeader[] = "SQLite format 3";
    char start[sizeof kHeader] = {};
    return ::read(fd.get(), start, sizeof start) == static_cast<ssize_t>(sizeof start)
        && std::memcmp(start, kHeader, sizeof kHeader) == 0;
}

// Why the database, its journal files and its folder cannot be used as they stand, before
// SQLite touches any of them; nullopt when they can.
std::optional<ClipboardDBError> obstacleBefore(const QString& databasePath)
{
    for (const char* part : kDatabaseParts) {
        const QString path = databasePath + QLatin1String(part);
        struct stat info { };
        if (::lstat(QFile::encodeName(path).constData(), &info) != 0)
            continue;
        if (S_ISLNK(info.st_mode))
            return ClipboardDBError::symbolicLink(QStringLiteral("%1 is a symbolic link").arg(path));
        if (PrivateFiles::ownerDenies(info, R_OK | W_OK))
            return ClipboardDBError::fileSystemFailed(
                QStringLiteral("%1: %2").arg(path, PrivateFiles::systemError(EACCES)));
    }
    const QString folder = QFileInfo(databasePath).path();
    if (PrivateFiles::ownerDenies(folder, W_OK | X_OK))
        return ClipboardDBError::fileSystemFailed(
            QStringLiteral("%1: %2").arg(folder, PrivateFiles::systemError(EACCES)));
    // Checked before SQLite sees the file: it would drop the journal files of one it
    // cannot read.
    if (!hasDatabaseHeader(databasePath))
        return ClipboardDBError::notADatabase(QStringLiteral("file is not a database"));
    return std::nullopt;
}

QString sha256Hex(const QByteArray& bytes)
{
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

std::optional<QString> fileSha256Hex(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (!hash.addData(&file))
        return std::nullopt;
    return QString::fromLatin1(hash.result().toHex());
}

} // namespace

ClipboardDB::ClipboardDB(std::optional<QString> databaseURL, std::optional<QString> managedBlobsDirectoryURL)
    : databaseURL_(std::move(databaseURL)), managedBlobsDirectoryURL_(std::move(managedBlobsDirectoryURL))
{ }

ClipboardDB::~ClipboardDB()
{
    std::lock_guard lock(mutex_);
    connection_.close();
}

ClipboardDBResult<std::unique_ptr<ClipboardDB>> ClipboardDB::open(std::optional<QString> databaseURL, bool inMemory,
                                                                  std::optional<QString> managedBlobsDirectoryURL)
{
    std::optional<QString> databasePath;
    if (!inMemory)
        databasePath =
            databaseURL ? *databaseURL : AppBrand::defaultApplicationSupportURL() + AppBrand::clipboardDatabaseFilename;
    std::optional<QString> blobsPath = std::move(managedBlobsDirectoryURL);
    if (!blobsPath && databasePath)
        blobsPath = QFileInfo(*databasePath).absolutePath() + QStringLiteral("/clipboard_blobs/");

    QString openPath = QStringLiteral(":memory:");
    if (databasePath) {
        const QString folder = QFileInfo(*databasePath).absolutePath();
        if (auto failure = PrivateFiles::ensureFolder(folder))
            return ClipboardDBError::fileSystemFailed(failure->text);
        if (!QFileInfo(folder).isDir())
            return ClipboardDBError::fileSystemFailed(folder + QStringLiteral(": not a folder"));
        // SQLite refuses a link anywhere in the path; a data folder the user keeps elsewhere
        // through a link is theirs to choose, the file itself never is a link.
        openPath = QFileInfo(folder).canonicalFilePath() + QLatin1Char('/') + QFileInfo(*databasePath).fileName();
        if (auto obstacle = obstacleBefore(openPath))
            return *obstacle;
        keepPrivate(openPath, blobsPath);
    }

    auto opened = SqliteConnection::open(openPath, kOpenFlags);
    if (auto* message = std::get_if<QString>(&opened))
        return ClipboardDBError::openFailed(*message);

    std::unique_ptr<ClipboardDB> db(new ClipboardDB(std::move(databasePath), std::move(blobsPath)));
    std::lock_guard lock(db->mutex_);
    db->connection_ = std::move(std::get<SqliteConnection>(opened));
    if (!SqliteMayContain::install(db->connection_.handle()))
        return ClipboardDBError::openFailed(db->connection_.errorMessage());
    const auto damaged = [&db](const ClipboardDBError& error) {
        return db->connection_.lastErrorIsDamage() ? ClipboardDBError::notADatabase(error.message) : error;
    };
    if (auto fits = db->checkSchemaLocked(); !fits)
        return damaged(fits.error());
    if (auto schema = db->createSchemaLocked(); !schema)
        return damaged(schema.error());
    db->setUpTrigramIndexLocked();
    return ClipboardDBResult<std::unique_ptr<ClipboardDB>>(std::move(db));
}

ClipboardDBResult<ClipboardDB::Opening> ClipboardDB::openSettingAsideDamaged(std::optional<QString> databaseURL)
{
    auto first = open(databaseURL);
    if (first.ok())
        return Opening{std::move(*first), std::nullopt};
    if (!first.error().needsSettingAside())
        return first.error();

    const QString path =
        databaseURL ? *databaseURL : AppBrand::defaultApplicationSupportURL() + AppBrand::clipboardDatabaseFilename;
    // Beside any copy set aside before, never over it.
    const QString aside = SetAside::freeName(path);
    qCWarning(lcClipboardDB) << "Setting aside" << path << "as" << aside << "-" << first.error().message;
    // The journal files go with their database, so that the copy set aside stays readable
    // as it was; journal files left without their database must not pair with it.
    for (const char* journal : {"-wal", "-shm"})
        QFile::remove(aside + QLatin1String(journal));
    // Renames move links themselves, never what they point to.
    for (const char* part : kDatabaseParts) {
        const QByteArray from = QFile::encodeName(path + QLatin1String(part));
        if (::rename(from.constData(), QFile::encodeName(aside + QLatin1String(part)).constData()) != 0
            && errno != ENOENT)
            return ClipboardDBError::fileSystemFailed(
                QStringLiteral("%1 could not be set aside: %2").arg(path, PrivateFiles::systemError(errno)));
    }
    auto second = open(databaseURL);
    if (!second.ok())
        return second.error();
    return Opening{std::move(*second), aside};
}

void ClipboardDB::keepPrivate(const QString& databasePath, const std::optional<QString>& blobsPath)
{
    // SQLite gives the journal files the database file's mode: a new file starts private.
    PrivateFiles::ensureFile(databasePath);
    for (const char* part : kDatabaseParts)
        PrivateFiles::makePrivate(databasePath + QLatin1String(part));
    if (!blobsPath)
        return;
    // Image files written by earlier versions were left readable by others.
    const QString blobs = QDir::cleanPath(*blobsPath);
    PrivateFiles::makePrivate(blobs);
    struct stat info { };
    if (::lstat(QFile::encodeName(blobs).constData(), &info) != 0 || !S_ISDIR(info.st_mode))
        return;
    const QDir folder(blobs);
    for (const QString& name : folder.entryList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoSymLinks))
        PrivateFiles::makePrivate(folder.filePath(name));
}

ClipboardDBResult<void> ClipboardDB::checkSchemaLocked()
{
    if (auto error = connection_.exec("PRAGMA busy_timeout = 2000;"))
        return ClipboardDBError::stepFailed(*error);
    auto kind = SqliteStatement::prepare(connection_, kTableKind);
    if (!kind)
        return prepareError();
    switch (kind->step()) {
    case SqliteStatement::Step::done:
        return {}; // a new database: the table is made next
    case SqliteStatement::Step::error:
        return stepError();
    case SqliteStatement::Step::row:
        break;
    }
    if (const QString type = kind->text(0).value_or(QString()); type != u"table")
        return ClipboardDBError::wrongSchema(QStringLiteral("clipboard_items is a %1, not a table").arg(type));
    if (!SqliteStatement::prepare(connection_, kSchemaFits)) {
        if (connection_.lastErrorIsSqlError())
            return ClipboardDBError::wrongSchema(connection_.errorMessage());
        return prepareError();
    }
    return {};
}

ClipboardDBResult<void> ClipboardDB::createSchemaLocked()
{
    for (const char* script : {kSchemaScript, kLocalSchemaScript}) {
        if (auto error = connection_.exec(script))
            return ClipboardDBError::stepFailed(*error);
    }
    return {};
}

void ClipboardDB::setUpTrigramIndexLocked()
{
    auto transaction = SqliteTransaction::begin(connection_);
    if (!transaction)
        return;
    bool existed = false;
    if (auto probe = SqliteStatement::prepare(
            connection_, "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = 'clipboard_items_fts';")) {
        existed = probe->step() == SqliteStatement::Step::row;
    }
    // Without FTS5 or its trigram tokenizer, searches simply stay on LIKE.
    if (connection_.exec(kTrigramSchemaScript))
        return;
    bool inStep = false;
    if (existed) {
        if (auto check = SqliteStatement::prepare(connection_, kTrigramInStep))
            inStep = check->step() == SqliteStatement::Step::row && check->int64(0) == 1;
    }
    if (!inStep && connection_.exec(kRebuildTrigramIndex))
        return;
    trigramIndex_ = transaction->commit();
}

ClipboardDBError ClipboardDB::prepareError() const
{
    return ClipboardDBError::prepareFailed(connection_.errorMessage());
}

ClipboardDBError ClipboardDB::stepError() const { return ClipboardDBError::stepFailed(connection_.errorMessage()); }

QByteArray ClipboardDB::storedFileURLs(const FileURLList& urls) { return encodeFileURLs(urls).value_or(QByteArray()); }

QString ClipboardDB::computeContentHash(ClipboardItemKind kind, const std::optional<QString>& text,
                                        const std::optional<QString>& imagePath,
                                        const std::optional<QString>& imageDataHash, const FileURLList& fileURLs,
                                        const std::optional<QString>& colorHex)
{
    QString image;
    if (imageDataHash && !imageDataHash->isEmpty())
        image = QStringLiteral("bytes:") + *imageDataHash;
    else
        image = imagePath.value_or(QString());
    QCryptographicHash hash(QCryptographicHash::Sha256);
    auto addPart = [&hash](qsizetype length) { hash.addData(QByteArray::number(length) + ':'); };
    for (const QString& part : {rawValue(kind), text.value_or(QString()), image}) {
        const QByteArray utf8 = part.toUtf8();
        addPart(utf8.size());
        hash.addData(utf8);
        hash.addData("|");
    }
    // The URLs' encoded texts, a line feed between two, fed in as the list holds them.
    addPart(fileURLs.encodedSize());
    bool firstURL = true;
    fileURLs.forEachEncoded([&](QByteArrayView prefix, QByteArrayView rest) {
        if (!firstURL)
            hash.addData("\n");
        firstURL = false;
        hash.addData(prefix);
        hash.addData(rest);
    });
    const QByteArray colour = colorHex ? colorHex->toUpper().toUtf8() : QByteArray();
    hash.addData("|");
    addPart(colour.size());
    hash.addData(colour);
    return QString::fromLatin1(hash.result().toHex());
}

ClipboardDBResult<ClipboardItem> ClipboardDB::insert(const NewItem& item)
{
    std::lock_guard lock(mutex_);
    if (!connection_.isOpen())
        return prepareError();
    if (!item.createdAt.isValid())
        return ClipboardDBError::stepFailed(QStringLiteral("Invalid creation time"));

    std::optional<QString> digest;
    if (item.imageData)
        digest = sha256Hex(*item.imageData);
    else if (item.kind == ClipboardItemKind::image && item.imagePath)
        digest = fileSha256Hex(*item.imagePath);
    const QString hash = computeContentHash(item.kind, item.text, item.imagePath, digest, item.fileURLs, item.colorHex);

    auto transaction = SqliteTransaction::begin(connection_);
    if (!transaction)
        return stepError();

    auto lookup = SqliteStatement::prepare(connection_, kFindByHash);
    if (!lookup)
        return prepareError();
    lookup->bindText(1, hash);
    std::optional<ClipboardItem> existing;
    std::int64_t existingRow = 0;
    switch (lookup->step()) {
    case SqliteStatement::Step::row:
        existing = itemFromRow(*lookup, 1);
        existingRow = lookup->int64(0);
        break;
    case SqliteStatement::Step::done:
        break;
    case SqliteStatement::Step::error:
        return stepError();
    }

    if (existing) {
        auto refresh = SqliteStatement::prepare(connection_, kRefresh);
        if (!refresh)
            return prepareError();
        const std::optional<QString> source =
            item.sourceAppBundleID ? item.sourceAppBundleID : existing->sourceAppBundleID;
        refresh->bindDouble(1, secondsSince1970(item.createdAt));
        refresh->bindText(2, source);
        refresh->bindInt64(3, existingRow);
        if (refresh->step() != SqliteStatement::Step::done || !transaction->commit())
            return stepError();
        existing->createdAt = item.createdAt;
        existing->sourceAppBundleID = source;
        return *existing;
    }

    ClipboardItem stored;
    stored.id = QUuid::createUuid();
    stored.kind = item.kind;
    stored.textContent = item.text;
    stored.imagePath = item.imagePath;
    stored.fileURLs = item.fileURLs;
    stored.colorHex = item.colorHex;
    stored.sourceAppBundleID = item.sourceAppBundleID;
    stored.createdAt = item.createdAt;
    stored.isPinned = item.isPinned;
    stored.contentHash = hash;

    auto insert = SqliteStatement::prepare(connection_, kInsert);
    if (!insert)
        return prepareError();
    insert->bindText(1, upperUuidText(stored.id));
    insert->bindText(2, rawValue(stored.kind));
    insert->bindText(3, stored.textContent);
    insert->bindText(4, stored.imagePath);
    if (const auto json = encodeFileURLs(stored.fileURLs))
        insert->bindText(5, QByteArrayView(*json));
    else
        insert->bindNull(5);
    insert->bindText(6, stored.colorHex);
    insert->bindText(7, stored.sourceAppBundleID);
    insert->bindDouble(8, secondsSince1970(stored.createdAt));
    insert->bindInt(9, stored.isPinned ? 1 : 0);
    insert->bindText(10, stored.contentHash);
    if (insert->step() != SqliteStatement::Step::done || !transaction->commit())
        return stepError();
    return stored;
}

ClipboardDBResult<QList<ClipboardItem>> ClipboardDB::readItemsLocked(SqliteStatement& statement)
{
    QList<ClipboardItem> items;
    for (;;) {
        switch (statement.step()) {
        case SqliteStatement::Step::row:
            if (auto item = itemFromRow(statement, 0))
                items.push_back(std::move(*item));
            break;
        case SqliteStatement::Step::done:
            return items;
        case SqliteStatement::Step::error:
            return stepError();
        }
    }
}

void ClipboardDB::releaseMemory()
{
    std::lock_guard lock(mutex_);
    if (connection_.isOpen())
        sqlite3_db_release_memory(connection_.handle());
}

ClipboardDBResult<QList<ClipboardItem>> ClipboardDB::fetchAll(std::int64_t limit, std::int64_t offset, bool pinnedFirst)
{
    std::lock_guard lock(mutex_);
    return fetchAllLocked(limit, offset, pinnedFirst);
}

ClipboardDBResult<QList<ClipboardItem>> ClipboardDB::fetchAllLocked(std::int64_t limit, std::int64_t offset,
                                                                    bool pinnedFirst)
{
    auto statement = SqliteStatement::prepare(connection_, pinnedFirst ? kFetchPinnedFirst : kFetchNewestFirst);
    if (!statement)
        return prepareError();
    statement->bindInt(1, clampToInt32(limit));
    statement->bindInt(2, clampToInt32(offset));
    return readItemsLocked(*statement);
}

ClipboardDBResult<QList<ClipboardItem>> ClipboardDB::search(const QString& query, std::int64_t limit)
{
    const ClipboardSearchQuery search = ClipboardSearchQuery::make(query);
    if (search.isEmpty())
        return fetchAll(limit, 0, false);

    std::lock_guard lock(mutex_);
    // Refused up front, as the scan would refuse it, whichever plan is taken.
    if (search.textPattern.size() > connection_.likePatternLengthLimit())
        return ClipboardDBError::stepFailed(QStringLiteral("LIKE or GLOB pattern too complex"));
    // One snapshot for choosing the rows and reading them.
    auto snapshot = SqliteTransaction::begin(connection_, SqliteTransaction::Mode::read);
    if (!snapshot)
        return stepError();
    const int cap = clampToInt32(limit);
    std::optional<QList<std::int64_t>> rows;
    if (trigramIndex_ && !search.trigramQuery.isEmpty())
        rows = searchWithTrigramsLocked(search, cap);
    if (!rows) {
        auto scanned = searchRowsLocked(kSearchScan, search, cap);
        if (!scanned)
            return scanned.error();
        rows = std::move(*scanned);
    }
    return itemsForRowsLocked(*rows);
}

std::optional<QList<std::int64_t>> ClipboardDB::searchWithTrigramsLocked(const ClipboardSearchQuery& search, int limit)
{
    // The trigram index only speeds things up: any failure of it leaves the plain scan.
    auto counter = SqliteStatement::prepare(connection_, kCountCandidates);
    if (!counter)
        return std::nullopt;
    counter->bindText(1, QByteArrayView(search.trigramQuery));
    counter->bindInt64(2, kFewCandidates + 1);
    if (counter->step() != SqliteStatement::Step::row)
        return std::nullopt;
    auto answer = [](ClipboardDBResult<QList<std::int64_t>>&& rows) {
        return rows ? std::optional(std::move(*rows)) : std::nullopt;
    };
    if (counter->int64(0) <= kFewCandidates)
        return answer(searchRowsLocked(kSearchCandidates, search, limit));
    if (limit <= kHeadRows) {
        auto head = searchRowsLocked(kSearchHead, search, limit);
        if (head && head->size() >= limit)
            return std::move(*head);
    }
    return answer(searchRowsLocked(kSearchScanCandidates, search, limit));
}

ClipboardDBResult<QList<std::int64_t>> ClipboardDB::searchRowsLocked(const char* sql,
                                                                     const ClipboardSearchQuery& search, int limit)
{
    auto statement = SqliteStatement::prepare(connection_, sql);
    if (!statement)
        return prepareError();
    statement->bindText(1, QByteArrayView(search.textPattern));
    // The file-URL forms grow up to twelvefold; one too long for LIKE matches no stored
    // URL list and is left out rather than failing the whole search.
    const int longest = connection_.likePatternLengthLimit();
    for (const auto& [index, pattern] :
         {std::pair{2, &search.storedURLPattern}, std::pair{3, &search.encodedURLPattern}}) {
        if (pattern->size() > longest)
            statement->bindNull(index);
        else
            statement->bindText(index, QByteArrayView(*pattern));
    }
    statement->bindInt(4, limit);
    statement->bindText(7, QByteArrayView(search.asciiPiece));
    if (sql == kSearchCandidates || sql == kSearchScanCandidates)
        statement->bindText(5, QByteArrayView(search.trigramQuery));
    if (sql == kSearchHead)
        statement->bindInt(6, kHeadRows);
    QList<std::int64_t> rows;
    for (;;) {
        switch (statement->step()) {
        case SqliteStatement::Step::row:
            rows.push_back(statement->int64(0));
            break;
        case SqliteStatement::Step::done:
            return rows;
        case SqliteStatement::Step::error:
            return stepError();
        }
    }
}

ClipboardDBResult<QList<ClipboardItem>> ClipboardDB::itemsForRowsLocked(const QList<std::int64_t>& rows)
{
    QList<ClipboardItem> items;
    if (rows.isEmpty())
        return items;
    auto statement = SqliteStatement::prepare(connection_, kFetchByRowid);
    if (!statement)
        return prepareError();
    for (std::int64_t row : rows) {
        statement->reset();
        statement->bindInt64(1, row);
        switch (statement->step()) {
        case SqliteStatement::Step::row:
            if (auto item = itemFromRow(*statement, 0))
                items.push_back(std::move(*item));
            break;
        case SqliteStatement::Step::done:
            break;
        case SqliteStatement::Step::error:
            return stepError();
        }
    }
    return items;
}

ClipboardDBResult<std::optional<ClipboardItem>> ClipboardDB::togglePin(const QUuid& id)
{
    std::lock_guard lock(mutex_);
    auto transaction = SqliteTransaction::begin(connection_);
    if (!transaction)
        return stepError();
    auto lookup = SqliteStatement::prepare(connection_, kFindById);
    if (!lookup)
        return prepareError();
    const QString upper = upperUuidText(id);
    lookup->bindText(1, upper);
    lookup->bindText(2, upper.toLower());
    std::optional<ClipboardItem> item;
    switch (lookup->step()) {
    case SqliteStatement::Step::row:
        item = itemFromRow(*lookup, 1);
        break;
    case SqliteStatement::Step::done:
        break;
    case SqliteStatement::Step::error:
        return stepError();
    }
    if (!item)
        return std::optional<ClipboardItem>();

    auto update = SqliteStatement::prepare(connection_, kSetPinned);
    if (!update)
        return prepareError();
    item->isPinned = !item->isPinned;
    update->bindInt(1, item->isPinned ? 1 : 0);
    update->bindInt64(2, lookup->int64(0));
    if (update->step() != SqliteStatement::Step::done || !transaction->commit())
        return stepError();
    return item;
}

ClipboardDBResult<void> ClipboardDB::deleteItem(const QUuid& id)
{
    std::lock_guard lock(mutex_);
    auto transaction = SqliteTransaction::begin(connection_);
    if (!transaction)
        return stepError();
    const QString upper = upperUuidText(id);
    QList<QString> paths;
    {
        auto select = SqliteStatement::prepare(connection_, kImagePathsById);
        if (!select)
            return prepareError();
        select->bindText(1, upper);
        select->bindText(2, upper.toLower());
        auto found = select->step();
        for (; found == SqliteStatement::Step::row; found = select->step())
            paths.push_back(*select->text(0));
        if (found == SqliteStatement::Step::error)
            return stepError();
    }
    auto remove = SqliteStatement::prepare(connection_, kDeleteById);
    if (!remove)
        return prepareError();
    remove->bindText(1, upper);
    remove->bindText(2, upper.toLower());
    if (remove->step() != SqliteStatement::Step::done || !transaction->commit())
        return stepError();
    cleanupManagedBlobsIfUnreferencedLocked(paths);
    return {};
}

ClipboardDBResult<void> ClipboardDB::clearAll(bool keepPinned)
{
    std::lock_guard lock(mutex_);
    auto transaction = SqliteTransaction::begin(connection_);
    if (!transaction)
        return stepError();
    auto paths = imagePathsLocked(keepPinned ? kImagePathsUnpinned : kImagePathsAll);
    if (!paths)
        return paths.error();
    const auto counts = pinCountsLocked();
    if (!counts)
        return counts.error();
    const std::int64_t remaining = keepPinned ? counts->pinned : 0;
    auto remove = SqliteStatement::prepare(connection_, keepPinned ? kDeleteUnpinned : kDeleteAll);
    if (!remove)
        return prepareError();
    if (auto removed = deleteRowsLocked(*remove, counts->pinned + counts->unpinned - remaining, remaining); !removed)
        return removed;
    if (!transaction->commit())
        return stepError();
    cleanupManagedBlobsIfUnreferencedLocked(*paths);
    return {};
}

ClipboardDBResult<void> ClipboardDB::prune(std::int64_t maxItems)
{
    std::lock_guard lock(mutex_);
    auto transaction = SqliteTransaction::begin(connection_);
    if (!transaction)
        return stepError();
    const auto counts = pinCountsLocked();
    if (!counts)
        return counts.error();
    const std::int64_t pinned = counts->pinned;
    // maxItems - pinned without overflow, then 0...2^31-1.
    const std::int64_t keep =
        maxItems < std::numeric_limits<std::int64_t>::min() + pinned ? 0 : clampToInt32(maxItems - pinned);
    const std::int64_t excess = counts->unpinned - keep;
    if (excess <= 0)
        return {};
    // The oldest unpinned rows go; equal times are settled by id, the same order as listing.
    const int victims = clampToInt32(excess);
    auto paths = imagePathsLocked(kOldestUnpinnedImagePaths, victims);
    if (!paths)
        return paths.error();
    auto remove = SqliteStatement::prepare(connection_, kDeleteOldestUnpinned);
    if (!remove)
        return prepareError();
    remove->bindInt(1, victims);
    if (auto removed = deleteRowsLocked(*remove, victims, pinned + keep); !removed)
        return removed;
    if (!transaction->commit())
        return stepError();
    cleanupManagedBlobsIfUnreferencedLocked(*paths);
    return {};
}

ClipboardDBResult<void> ClipboardDB::deleteRowsLocked(SqliteStatement& remove, std::int64_t victims,
                                                      std::int64_t remaining)
{
    // Index entries go one by one with their rows, or, when fewer rows remain than go, all
    // at once, the index then made again from the rows left.
    const bool wholesale = trigramIndex_ && victims > remaining;
    if (wholesale && connection_.exec(kDropTrigramDeleteTrigger))
        return stepError();
    if (remove.step() != SqliteStatement::Step::done)
        return stepError();
    if (!wholesale)
        return {};
    const auto left = countLocked(kCountAll);
    if (!left)
        return left.error();
    if (connection_.exec(kTrigramDeleteTrigger)
        || connection_.exec(*left > 0 ? kRebuildTrigramIndex : kEmptyTrigramIndex))
        return stepError();
    return {};
}

ClipboardDBResult<std::int64_t> ClipboardDB::countLocked(const char* sql)
{
    auto statement = SqliteStatement::prepare(connection_, sql);
    if (!statement)
        return prepareError();
    switch (statement->step()) {
    case SqliteStatement::Step::row:
        return statement->int64(0);
    case SqliteStatement::Step::done:
        return std::int64_t(0);
    case SqliteStatement::Step::error:
        break;
    }
    return stepError();
}

ClipboardDBResult<ClipboardDB::PinCounts> ClipboardDB::pinCountsLocked()
{
    const auto pinned = countLocked(kCountPinned);
    if (!pinned)
        return pinned.error();
    const auto unpinned = countLocked(kCountUnpinned);
    if (!unpinned)
        return unpinned.error();
    return PinCounts{*pinned, *unpinned};
}

ClipboardDBResult<QList<QString>> ClipboardDB::imagePathsLocked(const char* sql, std::optional<int> limit)
{
    auto select = SqliteStatement::prepare(connection_, sql);
    if (!select)
        return prepareError();
    if (limit)
        select->bindInt(1, *limit);
    QList<QString> paths;
    auto found = select->step();
    for (; found == SqliteStatement::Step::row; found = select->step()) {
        if (auto path = select->text(0))
            paths.push_back(std::move(*path));
    }
    if (found == SqliteStatement::Step::error)
        return stepError();
    return paths;
}

ClipboardDBResult<QList<QString>> ClipboardDB::imagePaths()
{
    std::lock_guard lock(mutex_);
    return imagePathsLocked(kImagePathsAll);
}

ClipboardDBResult<std::int64_t> ClipboardDB::count()
{
    std::lock_guard lock(mutex_);
    return countLocked(kCountAll);
}

void ClipboardDB::cleanupManagedBlobsIfUnreferencedLocked(const QList<QString>& paths)
{
    if (paths.isEmpty() || !managedBlobsDirectoryURL_)
        return;
    const ManagedBlobFolder folder(*managedBlobsDirectoryURL_);
    QSet<QString> seen;
    for (const QString& path : paths) {
        const auto inside = folder.contain(path);
        if (!inside || seen.contains(*inside))
            continue;
        seen.insert(*inside);
        if (!isImageUnreferencedLocked(*inside))
            continue;
        folder.removeFile(*inside); // a failed removal is not reported
    }
}

bool ClipboardDB::isImageUnreferencedLocked(const QString& standardizedPath)
{
    // A remaining row may name the same file in another spelling ("a/./b.png"), so every
    // path holding the file's name is compared in standardised form. Any doubt keeps it.
    auto lookup = SqliteStatement::prepare(connection_, kImagePathsLike);
    if (!lookup)
        return false;
    const QByteArray name = QFileInfo(standardizedPath).fileName().toUtf8();
    lookup->bindText(1, QByteArrayView(ClipboardSearchQuery::likePattern(name)));
    for (;;) {
        switch (lookup->step()) {
        case SqliteStatement::Step::row:
            if (ManagedBlobFolder::standardized(lookup->text(0).value_or(QString())) == standardizedPath)
                return false;
            break;
        case SqliteStatement::Step::done:
            return true;
        case SqliteStatement::Step::error:
            return false;
        }
    }
}

} // namespace qm
