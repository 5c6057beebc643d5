#pragma once

#include "core/Storage/ClipboardDBResult.hpp"
#include "core/Storage/ClipboardItem.hpp"
#include "core/Storage/SqliteConnection.hpp"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QUrl>
#include <QUuid>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>

namespace qm {

class SqliteStatement;
struct ClipboardSearchQuery;

// The clipboard history: one SQLite table, `clipboard_items`, and a folder of PNG files
// (the managed folder) whose files are deleted once no row refers to them. Entries are
// identified by their content hash: inserting known content refreshes the existing row.
// Callers may come from any thread; one lock serialises every operation.
class ClipboardDB final {
public:
    // What `insert` records (the image bytes are only hashed, never stored).
    struct NewItem {
        ClipboardItemKind kind = ClipboardItemKind::text;
        std::optional<QString> text;
        std::optional<QString> imagePath;
        std::optional<QByteArray> imageData;
        FileURLList fileURLs;
        std::optional<QString> colorHex;
        std::optional<QString> sourceAppBundleID;
        QDateTime createdAt;
        bool isPinned = false;
    };

    // Opens (creating when needed) the database file, by default
    // AppBrand::defaultApplicationSupportURL() + AppBrand::clipboardDatabaseFilename, and
    // its managed folder "clipboard_blobs" beside it (not created here). An in-memory
    // store has no file and, unless one is given, no managed folder.
    // The file, its journal files and the folders made here are private to the user (0600,
    // 0700); group and other access is taken from those and from the image files found.
    // Refused without touching anything: a symbolic link in the place of the file or a
    // journal file (symbolicLink), a table clipboard_items that lacks our columns
    // (wrongSchema), and files or a folder whose permissions the user set against reading
    // or writing (fileSystemFailed).
    static ClipboardDBResult<std::unique_ptr<ClipboardDB>>
    open(std::optional<QString> databaseURL = std::nullopt, bool inMemory = false,
         std::optional<QString> managedBlobsDirectoryURL = std::nullopt);

    struct Opening {
        std::unique_ptr<ClipboardDB> database;
        // Where a file that could not serve (no database, a damaged one, one of another
        // shape, a link) was moved, with its "-wal" and "-shm" files, before a new database
        // was started in its place; tell the user.
        std::optional<QString> setAsidePath;
    };
    // Opens like `open`, but a file that needs it (ClipboardDBError::needsSettingAside) is
    // set aside as "<name>.corrupt" ("<name>.corrupt-wal", "<name>.corrupt-shm"; links are
    // moved, never followed) and a new one started, so that the history works again; any
    // other failure is returned as it is.
    static ClipboardDBResult<Opening> openSettingAsideDamaged(std::optional<QString> databaseURL = std::nullopt);
    static inline const QString corruptSuffix = QStringLiteral(".corrupt");
    ~ClipboardDB();
    ClipboardDB(const ClipboardDB&) = delete;
    ClipboardDB& operator=(const ClipboardDB&) = delete;

    const std::optional<QString>& databaseURL() const { return databaseURL_; }
    const std::optional<QString>& managedBlobsDirectoryURL() const { return managedBlobsDirectoryURL_; }
    // Whether searches of three characters or more go through the trigram index.
    bool hasTrigramIndex() const { return trigramIndex_; }

    // The new entry, or the existing entry with the same content, refreshed with the new
    // time and source (the old source stays when no new one is given).
    ClipboardDBResult<ClipboardItem> insert(const NewItem& item);
    // Newest first (pinned entries first when asked); limit and offset clamped to 0...2^31-1.
    ClipboardDBResult<QList<ClipboardItem>> fetchAll(std::int64_t limit, std::int64_t offset, bool pinnedFirst);
    // Entries whose text, colour, file URLs or source application contain the query
    // (ASCII letters in any case), pinned first, then newest. An empty query lists the
    // newest entries without moving pinned ones first.
    ClipboardDBResult<QList<ClipboardItem>> search(const QString& query, std::int64_t limit);
    // The entry with its new pin state, or nothing when no entry has that id.
    ClipboardDBResult<std::optional<ClipboardItem>> togglePin(const QUuid& id);
    // An id that no entry has is no error.
    ClipboardDBResult<void> deleteItem(const QUuid& id);
    // Every entry, or every unpinned one, then their image files that no entry names.
    ClipboardDBResult<void> clearAll(bool keepPinned);
    // Keeps every pinned entry plus the newest max(maxItems - pinned, 0) unpinned ones.
    ClipboardDBResult<void> prune(std::int64_t maxItems);
    ClipboardDBResult<std::int64_t> count();
    // The image paths of every entry, as stored.
    ClipboardDBResult<QList<QString>> imagePaths();
    // Gives back what the connection's page cache holds (up to 2 MB), as after a large copy
    // was written and read back; later reads fill it again.
    void releaseMemory();

    // SHA-256 (lower-case hex) of "len:kind|len:text|len:image|len:urls|len:COLOUR",
    // each len counted in UTF-8 bytes; the image part is "bytes:" + digest when a digest
    // is given, else the path.
    static QString computeContentHash(ClipboardItemKind kind, const std::optional<QString>& text,
                                      const std::optional<QString>& imagePath,
                                      const std::optional<QString>& imageDataHash, const FileURLList& fileURLs,
                                      const std::optional<QString>& colorHex);
    // The file-URL list as a row stores it, and as searches match it; empty for none.
    static QByteArray storedFileURLs(const FileURLList& urls);

private:
    ClipboardDB(std::optional<QString> databaseURL, std::optional<QString> managedBlobsDirectoryURL);

    static void keepPrivate(const QString& databasePath, const std::optional<QString>& blobsPath);
    ClipboardDBResult<void> checkSchemaLocked();
    ClipboardDBResult<void> createSchemaLocked();
    void setUpTrigramIndexLocked();
    ClipboardDBResult<QList<ClipboardItem>> fetchAllLocked(std::int64_t limit, std::int64_t offset, bool pinnedFirst);
    ClipboardDBResult<QList<ClipboardItem>> readItemsLocked(SqliteStatement& statement);
    std::optional<QList<std::int64_t>> searchWithTrigramsLocked(const ClipboardSearchQuery& search, int limit);
    ClipboardDBResult<QList<std::int64_t>> searchRowsLocked(const char* sql, const ClipboardSearchQuery& search,
                                                            int limit);
    ClipboardDBResult<QList<ClipboardItem>> itemsForRowsLocked(const QList<std::int64_t>& rows);
    // Runs the prepared deletion of about `victims` rows, leaving about `remaining`; inside
    // the caller's transaction.
    ClipboardDBResult<void> deleteRowsLocked(SqliteStatement& remove, std::int64_t victims, std::int64_t remaining);
    ClipboardDBResult<std::int64_t> countLocked(const char* sql);
    struct PinCounts {
        std::int64_t pinned = 0;
        std::int64_t unpinned = 0;
    };
    ClipboardDBResult<PinCounts> pinCountsLocked();
    // The paths a query of image paths lists, its one parameter bound to `limit` when given.
    ClipboardDBResult<QList<QString>> imagePathsLocked(const char* sql, std::optional<int> limit = std::nullopt);
    void cleanupManagedBlobsIfUnreferencedLocked(const QList<QString>& paths);
    bool isImageUnreferencedLocked(const QString& standardizedPath);
    ClipboardDBError prepareError() const;
    ClipboardDBError stepError() const;

    const std::optional<QString> databaseURL_;
    const std::optional<QString> managedBlobsDirectoryURL_;
    bool trigramIndex_ = false;
    std::mutex mutex_;
    SqliteConnection connection_;
};

} // namespace qm
