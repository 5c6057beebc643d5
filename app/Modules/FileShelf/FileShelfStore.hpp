#pragma once

#include "app/Modules/FileShelf/FileShelfItem.hpp"
#include "app/Modules/FileShelf/ShelfFileInspector.hpp"
#include "platform/UserRuntimeFolder.hpp"

#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>
#include <QUrl>
#include <QUuid>
#include <functional>
#include <optional>
#include <variant>

class QImage;

namespace qm {

class LocalizationManager;

// What the user has staged on the file shelf, in memory only: files and folders where
// they lie, and images and texts written as files into the shelf's private folder (the
// user's runtime folder, 0700, each file 0600). Only files the shelf wrote are ever
// deleted: when their item goes, when the shelf is cleared, and when the folder is purged.
// A file manager's Select All may stage tens of thousands at once: nothing here walks the
// whole list for one item, and the files themselves are looked at beside the UI thread
// (`ShelfFileInspector`): sizes, folders and types arrive a moment after an item is
// staged (`itemsUpdated`), and items whose files have gone drop out once a check finds
// them gone. Observers hear of a change only when something really changed. Main thread
// only.
class FileShelfStore final : public QObject {
    Q_OBJECT
public:
    static constexpr int uniqueCharacters = 4; // of a fresh UUID, in generated names
    static constexpr int textNameCharacters = 24;

    // Makes the folder `folderName` in the user's runtime folder and removes what an
    // earlier run generated there.
    explicit FileShelfStore(QString folderName = QStringLiteral("shelf"), QObject* parent = nullptr);

    const QList<FileShelfItem>& items() const { return items_; }
    const FileShelfItem* item(const QUuid& id) const;
    int indexOf(const QUuid& id) const;
    const std::optional<QUuid>& selectedItemID() const { return selectedItemID_; }
    // An identifier that names no item selects nothing.
    void setSelectedItemID(const std::optional<QUuid>& id);
    bool isDropTargeted() const { return isDropTargeted_; }
    void setDropTargeted(bool targeted);
    // Where generated files go, or why there is no such folder (checked again before
    // every write).
    const std::variant<QString, RuntimeFolderError>& tempDirectory() const { return folder_; }

    // Stages local files and folders by reference, each cleaned absolute path once (also
    // within one call); the number staged. Their sizes follow (`itemsUpdated`).
    int addFileURLs(const QList<QUrl>& urls);
    // Writes the image as "<preferredName>-<unix seconds>-<4 UUID characters>.png".
    bool addImage(const QImage& image, const QString& preferredName);
    // Writes the untrimmed text as "<first line, 24 characters>-<4 UUID characters>.txt";
    // false for a text of only white space.
    bool addText(const QString& text);
    void removeItem(const QUuid& id);
    void clearAll();
    // Looks beside the UI thread for items whose file or folder no longer exists, and
    // unstages them when the look is done (`itemsRemoved`); their sizes are read again on
    // the way. A check asked for while one runs runs again after it.
    void pruneMissingFiles();
    // Deletes the files an earlier or this run generated in the folder, nothing else.
    void purgeTempDirectory();
    // The sum of the sizes known so far.
    QString totalFormattedSize(const LocalizationManager& texts) const;
    std::int64_t totalBytes() const { return totalBytes_; }
    // Every look at the files asked for so far is done and applied (for tests and benches).
    void waitForChecks();

    // --- the naming and typing rules
    static QString textBaseName(const QString& text);
    // "<anything>-XXXX.png" or "-XXXX.txt", XXXX upper-case hexadecimal.
    static bool isGeneratedFileName(QStringView name);
    // By the name's extension only, never the contents.
    static bool isImagePath(const QString& path);

signals:
    // Whenever the items come or go, after the finer signals below.
    void itemsChanged();
    // Items [first, first + count) were appended.
    void itemsAppended(int first, int count);
    // Items [first, first + count) were unstaged; several runs are told last run first.
    void itemsRemoved(int first, int count);
    // Sizes, folders or types of staged items became known.
    void itemsUpdated();
    void selectedItemIDChanged();
    void isDropTargetedChanged(bool targeted);

private:
    void appendAll(QList<FileShelfItem> added);
    void stageGenerated(const QString& path, std::int64_t size, ShelfItemKind kind);
    void selectFirstIfSelectionLost();
    // Unstages the items at these ascending indexes.
    void removeAt(const QList<int>& indexes);
    void inspect(QList<ShelfFileInspector::File> files, bool prune);
    void apply(const QList<ShelfFileInspector::Facts>& found, bool prune);
    void setSize(FileShelfItem& item, std::optional<std::int64_t> size);
    void handBackMemoryAfter(qsizetype itemCount);
    std::optional<QString> writeGeneratedFile(const std::function<QString()>& makeName, const QByteArray& bytes);
    void deleteGeneratedFile(const FileShelfItem& item) const;
    bool isImageName(const QString& path) const;

    QString folderName_;
    std::variant<QString, RuntimeFolderError> folder_;
    QList<FileShelfItem> items_;
    QSet<QString> paths_; // of every staged item: a file is staged once
    std::int64_t totalBytes_ = 0;
    std::optional<QUuid> selectedItemID_;
    bool isDropTargeted_ = false;
    ShelfFileInspector inspector_;
    int checksRunning_ = 0;
    bool pruneRunning_ = false;
    bool pruneAgain_ = false;
    mutable QHash<QString, bool> imageSuffixes_; // by the name's lower-case extensions
};

} // namespace qm
