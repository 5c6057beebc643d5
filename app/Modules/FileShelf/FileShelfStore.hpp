#pragma once

#include "app/Modules/FileShelf/FileShelfItem.hpp"
#include "platform/UserRuntimeFolder.hpp"

#include <QFileIconProvider>
#include <QList>
#include <QObject>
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
// Observers hear of a change only when something really changed. Main thread only.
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
    // within one call); the number staged.
    int addFileURLs(const QList<QUrl>& urls);
    // Writes the image as "<preferredName>-<unix seconds>-<4 UUID characters>.png".
    bool addImage(const QImage& image, const QString& preferredName);
    // Writes the untrimmed text as "<first line, 24 characters>-<4 UUID characters>.txt";
    // false for a text of only white space.
    bool addText(const QString& text);
    void removeItem(const QUuid& id);
    void clearAll();
    // Unstages items whose file or folder no longer exists; how many.
    int pruneMissingFiles();
    // Deletes the files an earlier or this run generated in the folder, nothing else.
    void purgeTempDirectory();
    QString totalFormattedSize(const LocalizationManager& texts) const;

    // --- the naming and typing rules
    static QString textBaseName(const QString& text);
    // "<anything>-XXXX.png" or "-XXXX.txt", XXXX upper-case hexadecimal.
    static bool isGeneratedFileName(QStringView name);
    // By the name's extension only, never the contents.
    static bool isImagePath(const QString& path);
    // A folder has size 0.
    static std::int64_t fileSize(const QString& path);

signals:
    void itemsChanged();
    void selectedItemIDChanged();
    void isDropTargetedChanged(bool targeted);

private:
    void append(FileShelfItem item);
    void stageGenerated(const QString& path, std::int64_t size, ShelfItemKind kind, QIcon icon);
    void selectFirstIfSelectionLost();
    std::optional<QString> writeGeneratedFile(const std::function<QString()>& makeName, const QByteArray& bytes);
    void deleteGeneratedFile(const FileShelfItem& item) const;
    QIcon iconForPath(const QString& path, bool isImage) const;

    QString folderName_;
    std::variant<QString, RuntimeFolderError> folder_;
    QList<FileShelfItem> items_;
    std::optional<QUuid> selectedItemID_;
    bool isDropTargeted_ = false;
    QFileIconProvider iconProvider_;
};

} // namespace qm
