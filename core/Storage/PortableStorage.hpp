#pragma once

#include "core/Storage/AppSettings.hpp"
#include "core/Storage/AtomicFileSet.hpp"
#include "core/Storage/FileStamp.hpp"
#include "core/Storage/CurrencyCache.hpp"
#include "core/Storage/OneThingState.hpp"
#include "core/Storage/OrderedFileWriter.hpp"
#include "core/Storage/QuickLinkItem.hpp"
#include "core/Storage/QuickNotePage.hpp"
#include "core/Storage/QuillmoorBackup.hpp"
#include "core/Storage/SeenFile.hpp"
#include "core/Storage/SaveFailureLog.hpp"
#include "core/Storage/StagedExportRecord.hpp"
#include "core/Storage/StorageError.hpp"
#include "core/Storage/StorageProblem.hpp"
#include "core/Storage/TesselPreset.hpp"
#include "core/Storage/TextSnippet.hpp"
#include "core/Storage/WorkspaceProfile.hpp"
#include "core/Storage/WorldClockZone.hpp"

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

#include <any>
#include <array>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <shared_mutex>
#include <stop_token>
#include <vector>

namespace qm {

struct FileRead;

// All user data except clipboard history, as JSON files in one folder. Loads never fail:
// a missing or unreadable file gives the built-in default, an undecodable one is first
// copied aside verbatim as "<name>.corrupt" (the original stays until the next save; a save
// over a settings file this store did not last read or write reads it first, so that one
// damaged meanwhile is copied aside too), and one above its size limit is moved aside
// under that name unread. No symbolic link is
// followed: a link in a data file's place is moved aside under that name. Every file set
// aside, and a data file that is a folder or that its permissions keep us from reading, is
// reported to the problem observer. Saves replace the whole file atomically and refuse what
// a load would refuse (a text over its limit, a file over its size), and never replace a
// file whose permissions deny reading or writing it. Files are private to the user (0600,
// the folder 0700). One lock guards the store's bookkeeping (what was found undecodable,
// what was reported, the start-up repairs, moves aside) and never a read or a decode: no
// load waits for another's. The writes of files order themselves (OrderedFileWriter), and
// an import waits for them.
//
// The first operation first finishes an import that a crash interrupted (its journal),
// removes temporaries a killed save left behind (only the store's own names), takes group
// and other access away from the folder and the data files, sets aside links in their
// places, and reports a folder its permissions keep us from reading or writing.
class PortableStorage {
public:
    // Touches nothing on disk; the folder appears with the first save.
    explicit PortableStorage(QString baseURL);
    PortableStorage(const PortableStorage&) = delete;
    PortableStorage& operator=(const PortableStorage&) = delete;

    const QString& baseURL() const { return baseURL_; }
    QString filePath(const QString& filename) const;

    static inline const QString appSettingsFilename = QStringLiteral("app_settings.json");
    static inline const QString tesselPresetsFilename = QStringLiteral("tessel_presets.json");
    static inline const QString quickLinksFilename = QStringLiteral("quick_links.json");
    static inline const QString snippetsFilename = QStringLiteral("text_snippets.json");
    static inline const QString workspacesFilename = QStringLiteral("workspace_profiles.json");
    static inline const QString quickNotesFilename = QStringLiteral("quick_notes.json");
    static inline const QString oneThingFilename = QStringLiteral("one_thing.json");
    static inline const QString currencyCacheFilename = QStringLiteral("currency_cache.json");
    static inline const QString worldClockZonesFilename = QStringLiteral("world_clock_zones.json");
    static const std::array<QString, 9>& dataFilenames(); // in the fixed import order
    static inline const QString corruptSuffix = QStringLiteral(".corrupt");
    static inline const QString backupsFolderName = QStringLiteral("Backups");
    // Present only while an import renames its files into place.
    static inline const QString importJournalFilename = QStringLiteral(".import-journal.json");

    // The largest a data file may be, in bytes; together they fit in one backup.
    static qint64 fileSizeLimit(const QString& filename);
    // The same as a text for the user: "16 MB".
    static QString fileSizeLimitText(const QString& filename);
    // The largest backup file an import reads and an export writes.
    static constexpr qint64 backupSizeLimit = 96 * 1024 * 1024;
    // Whether a save of `content` (a record, or the items of a list file) would stay within
    // the file's size limit, without writing anything: editors ask before they make a change
    // to a list of no set length, and refuse, saying so, one the file could not hold.
    template <class Content> bool fitsInFile(const QString& filename, const Content& content) const;

    // Bare records: a save writes schema version 1 and the record's own updatedAt.
    AppSettings loadAppSettings() const;
    // What became of one try to write a data file.
    struct SaveOutcome {
        QString filename;
        std::optional<StorageError> error;
        // The same version tried again after it failed: no change the user made since.
        bool retry = false;
    };
    // Told of every try to write a data file, whoever made it (each failure and the write
    // that ends a run of them are logged too). Set once, before the store is shared;
    // called on the saving thread.
    using SaveObserver = std::function<void(const SaveOutcome& outcome)>;
    void setSaveObserver(SaveObserver observer);

    // Told, once per file and run, of a data file the store could not use as it found it
    // (and of the folder); the log has the details. Set once, before the store is shared;
    // called under the store's lock, so it must not call back.
    using ProblemObserver = std::function<void(const StorageProblem& problem)>;
    void setProblemObserver(ProblemObserver observer);
    // A file of a module's own in the data folder (not one of the store's) that was set
    // aside as `keptAt`: said as the store's own are. Any thread.
    void reportSetAside(const QString& filename, const QString& keptAt) const;

    [[nodiscard]] std::optional<StorageError> saveAppSettings(const AppSettings& settings);
    OneThingState loadOneThing() const;
    [[nodiscard]] std::optional<StorageError> saveOneThing(const OneThingState& state);
    CurrencyCache loadCurrencyCache() const;
    [[nodiscard]] std::optional<StorageError> saveCurrencyCache(const CurrencyCache& cache);

    // Saves beside the caller, for the UI thread: each returns at once and the content is
    // written on the store's writing thread (OrderedFileWriter: in order, the newest waiting
    // version of a file only). Until it is written, a load of the file gives this content,
    // and a write that fails is tried again, a few seconds later, by a newer version, or by
    // flushSaves. `written`, when given, hears the outcome of each try on that thread. A save
    // made at once (saveAppSettings...) drops what of its file still waits: it is newer.
    // Each gives what the caller now has of the file, for the loads "IfChanged": the list it
    // saved, waiting or written, is not read back.
    using Written = std::function<void(const std::optional<StorageError>& error)>;
    void saveAppSettingsLater(AppSettings settings, Written written = {});
    void saveOneThingLater(OneThingState state, Written written = {});
    void saveCurrencyCacheLater(CurrencyCache cache, Written written = {});
    SeenFile saveTesselPresetsLater(QList<TesselPreset> presets, Written written = {});
    SeenFile saveQuickLinksLater(QList<QuickLinkItem> items, Written written = {});
    SeenFile saveSnippetsLater(QList<TextSnippet> snippets, Written written = {});
    SeenFile saveWorkspacesLater(QList<WorkspaceProfile> profiles, Written written = {});
    SeenFile saveQuickNotesLater(QList<QuickNotePage> pages, Written written = {});
    SeenFile saveWorldClockZonesLater(QList<WorldClockZone> zones, Written written = {});
    // Returns once every save given before is written, or has failed once more: what the
    // program's end waits for.
    void flushSaves();
    // The files whose change handed over beside the caller is not written, each with why its
    // last try failed (none while the first try is still to come): what the program's end
    // would lose. Any thread.
    std::vector<StorageError> unsavedChanges() const;

    // Lists: a save wraps the items, in order and untouched, in an envelope stamped now.
    QList<TesselPreset> loadTesselPresets() const;
    [[nodiscard]] std::optional<StorageError> saveTesselPresets(const QList<TesselPreset>& presets);
    QList<QuickLinkItem> loadQuickLinks() const;
    [[nodiscard]] std::optional<StorageError> saveQuickLinks(const QList<QuickLinkItem>& items);
    QList<TextSnippet> loadSnippets() const;
    [[nodiscard]] std::optional<StorageError> saveSnippets(const QList<TextSnippet>& snippets);
    QList<WorkspaceProfile> loadWorkspaces() const;
    // A list again, for a caller that keeps it and loads it at every opening of a view:
    // nothing, without reading it, while the file is still the very one `seen` stamps
    // (what it held is what the caller has), or while what `seen` names of the caller's own
    // save still waits or is what the writer last put there; else the list as the plain
    // load gives it. `seen` follows what the load gave; a file read that changed within the
    // last second is never taken as unchanged, since a rewrite in the same tick of the
    // clock could keep its stamp. The stamp of a file this store wrote is taken at once.
    std::optional<QList<TesselPreset>> loadTesselPresetsIfChanged(SeenFile& seen) const;
    std::optional<QList<TextSnippet>> loadSnippetsIfChanged(SeenFile& seen) const;
    std::optional<QList<QuickLinkItem>> loadQuickLinksIfChanged(SeenFile& seen) const;
    std::optional<QList<WorkspaceProfile>> loadWorkspacesIfChanged(SeenFile& seen) const;
    std::optional<QList<WorldClockZone>> loadWorldClockZonesIfChanged(SeenFile& seen) const;
    std::optional<QList<QuickNotePage>> loadQuickNotesIfChanged(SeenFile& seen) const;
    [[nodiscard]] std::optional<StorageError> saveWorkspaces(const QList<WorkspaceProfile>& profiles);
    QList<QuickNotePage> loadQuickNotes() const;
    [[nodiscard]] std::optional<StorageError> saveQuickNotes(const QList<QuickNotePage>& pages);
    QList<WorldClockZone> loadWorldClockZones() const;
    [[nodiscard]] std::optional<StorageError> saveWorldClockZones(const QList<WorldClockZone>& zones);

    // Gathers every data file (by the load rules) and `settings`, the record in effect (never
    // the settings file, which may be damaged or edited by hand meanwhile), into one document
    // and writes it. Without a destination: Backups/Quillmoor-<local
    // yyyy-MM-dd-HHmmss>.quillmoor-backup.json; a destination without an extension gets
    // ".quillmoor-backup.json". Returns the path written. Its temporary is noted in
    // stagedExportsFilename while it exists.
    [[nodiscard]] StorageResult<QString> exportBackup(AppSettings settings,
                                                      const std::optional<QString>& destination = std::nullopt);
    // The program is ending: an export under way stops (its gathering at the next file, a
    // backup being written with its temporary removed) and none begins. Returns once no
    // backup is being written, without waiting for a gathering. Any thread.
    void endExports();
    // At start, before any export, beside the UI thread (the user's folders may be slow to
    // answer): removes the temporary of an export a kill cut short, wherever it was written.
    void removeExportLeftovers();
    static inline const QString stagedExportsFilename = QStringLiteral("staged_exports.json");
    // Reads, decodes and checks the whole document, then replaces the nine data files all or
    // nothing: on any failure every data file keeps its previous content.
    [[nodiscard]] StorageResult<QuillmoorBackup> importBackup(const QString& source);

    // An import in two steps, so that the slow one runs beside the UI thread: the backup
    // read, decoded, checked, encoded into the nine files and staged beside them (no data
    // file changes; any thread, no lock), then the staged files put in place all or nothing.
    // A prepared import dropped uncommitted leaves nothing behind.
    struct PreparedImport {
        QuillmoorBackup backup;
        AtomicFileSet files;
    };
    [[nodiscard]] StorageResult<PreparedImport> prepareImport(const QString& source) const;
    [[nodiscard]] StorageResult<QuillmoorBackup> commitImport(PreparedImport prepared);

    // The default export file name for a moment: "Quillmoor-yyyy-MM-dd-HHmmss.quillmoor-backup.json".
    static QString defaultBackupFilename(const QDateTime& when);
    // Applies the extension rule to a chosen destination.
    static QString backupDestination(const QString& chosen);

    // Replaces the rename step of imports, so that tests can stop an import part-way. Set
    // before any import is prepared.
    void setImportRename(AtomicFileSet::Rename rename);
    // Runs before each decode of a file's bytes, with the file's name, so that tests can
    // hold a load part-way. Set before the store is shared.
    using BeforeDecode = std::function<void(const QString& filename)>;
    void setBeforeDecode(BeforeDecode hook);

private:
    // `seen`, when given: as the loads "IfChanged"; `unchanged` then tells that nothing was read.
    // `forSave`: the read before a save, which gives nothing in use (see noteUnreadLocked).
    template <class Decode>
    auto loadDocument(const QString& filename, Decode decode, std::optional<FileStamp>* seen = nullptr,
                      bool* unchanged = nullptr, bool forSave = false) const;
    template <class T> std::optional<T> loadSingle(const QString& filename) const;
    template <class T>
    std::optional<QList<T>> loadList(const QString& filename, SeenFile* seen = nullptr, bool* unchanged = nullptr) const;
    template <class T>
    std::optional<QList<T>> loadListIfChanged(const QString& filename, SeenFile& seen,
                                              const std::function<QList<T>()>& fallback) const;
    // Encode and write one version of a file, on the calling thread; `written`, when given,
    // gets the stamp of the file written.
    template <class T>
    std::optional<StorageError> writeContent(const QString& filename, const T& record,
                                             std::optional<FileStamp>* written = nullptr);
    template <class T>
    std::optional<StorageError> writeContent(const QString& filename, const QList<T>& items,
                                             std::optional<FileStamp>* written = nullptr);
    // A save at once, and a save beside the caller (see the public ones), which gives its version.
    template <class Content> std::optional<StorageError> saveNow(const QString& filename, const Content& content);
    template <class Content> std::uint64_t saveLater(const QString& filename, Content content, Written written);
    // The content of a save of the file not yet written, if any. With `seen`: none, and
    // `unchanged` set, when that save is the one `seen` names; else `seen` names the save
    // given, or, with none waiting, the file its own save was written to (or nothing).
    template <class Content>
    std::optional<Content> unwritten(const QString& filename, SeenFile* seen = nullptr, bool* unchanged = nullptr) const;
    std::uint64_t keepUnwritten(const QString& filename, std::any content);
    // Forgets the unwritten content of the file if it is `version` (or older, with `older`).
    void forgetUnwritten(const QString& filename, std::uint64_t version, bool older);
    // The save `version` is written, as the file `stamp` stamps (none: it could not be looked at).
    void noteWritten(const QString& filename, std::uint64_t version, const std::optional<FileStamp>& stamp);

    // The file's bytes, with its stamp in `stamp`; none when there are none to decode, or
    // when the file is still as `unlessStill` stamps it (`unchanged` then says so).
    std::optional<QByteArray> readBytes(const QString& filename, FileStamp& stamp,
                                        const std::optional<FileStamp>& unlessStill = std::nullopt,
                                        bool* unchanged = nullptr, bool forSave = false) const;
    // What a read that gave no bytes found: set aside, reported. A file that is no file or
    // cannot be read is not said to leave its defaults in use `forSave`: nothing of it is.
    void noteUnreadLocked(const QString& filename, const FileRead& read, bool forSave) const;
    // Copies the bytes of an undecodable file aside, once for the file as `stamp` stamps it,
    // beside any copy kept before.
    void setAsideUndecodable(const QString& filename, const QByteArray& bytes, const FileStamp& stamp,
                             const QString& reason) const;
    std::optional<StorageError> writeFile(const QString& filename, const QByteArray& bytes,
                                          std::optional<FileStamp>* written = nullptr);
    // Before the settings file is replaced: one that is not the file this store last read or
    // wrote is read as a load reads it, so that one that does not decode is set aside (and
    // said), never overwritten unread; one that decodes (a hand edit) is simply replaced.
    void setAsideSettingsWrittenElsewhere() const;
    // Logs a try to write the file and tells the save observer (`retry` as SaveOutcome's),
    // then hands the result on.
    std::optional<StorageError> observed(const QString& filename, std::optional<StorageError> result, bool retry);
    void setAsideLinkLocked(const QString& filename) const;
    void reportLocked(const StorageProblem& problem) const;
    void reportLocked(const QString& key, StorageProblem::Kind kind) const;
    // The file, or a copy of it, is kept at `keptAt`.
    void reportSetAsideLocked(const QString& filename, const QString& keptAt) const;
    void checkFolderLocked() const;
    void prepareLocked() const;

    const QString baseURL_;
    mutable std::mutex lock_;
    mutable bool prepared_ = false;
    AtomicFileSet::Rename importRename_;
    BeforeDecode beforeDecode_;
    SaveObserver saveObserver_;
    SaveFailureLog saveFailures_;
    ProblemObserver problemObserver_;
    // What was said, other than files set aside: once a run each.
    mutable std::set<std::pair<StorageProblem::Kind, QString>> reported_;
    // Files found undecodable, as they were: one still so is not read again this run.
    mutable QHash<QString, FileStamp> undecodable_;
    // The last copy set aside of each file: the file as it was and a digest of its bytes, so
    // that loads side by side, or again within the second it changed in, copy it once.
    mutable QHash<QString, std::pair<FileStamp, std::size_t>> copiedAside_;
    // The settings file as this store last read or wrote it; none while there was none.
    // Taken however new it is: only a rewrite in place within the same tick of the clock,
    // at the same size, could keep the stamp, and no hand edit is that quick.
    mutable std::optional<FileStamp> settingsSeen_;
    // What saves beside the caller gave and is not written yet, by file, with its version.
    mutable std::mutex unwrittenLock_;
    std::map<QString, std::pair<std::any, std::uint64_t>> unwritten_;
    // The last of those written, by file: its version, and the file as it was written.
    std::map<QString, std::pair<std::uint64_t, FileStamp>> written_;
    std::uint64_t versions_ = 0;
    // Writes hold it shared, an import's renames alone.
    std::shared_mutex replacing_;
    // Held while a backup is written; endExports waits for it.
    std::mutex exportWriting_;
    std::stop_source exportsEnd_;
    StagedExportRecord stagedExports_;
    // Last: it goes first, writing what waits while everything it uses is still there.
    OrderedFileWriter writer_;
};

} // namespace qm
