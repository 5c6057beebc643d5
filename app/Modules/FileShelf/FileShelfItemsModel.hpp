#pragma once

#include <QAbstractListModel>
#include <QIcon>
#include <QUuid>
#include <optional>

namespace qm {

class FileShelfIcons;
class FileShelfStore;
class LocalizationManager;
struct FileShelfItem;

// The staged items as the rows of a list that draws only the rows on screen: a shelf of
// tens of thousands costs the tray what a screenful does. It follows the store row by row
// (appended, removed), so the list keeps its place and its pointer; a row's texts and icon
// are made as it is drawn.
class FileShelfItemsModel final : public QAbstractListModel {
    Q_OBJECT
public:
    enum Role {
        SizeRole = Qt::UserRole, // the size as shown; empty until known
        SelectedRole,
    };

    // All three outlive the model.
    FileShelfItemsModel(const FileShelfStore& store, FileShelfIcons& icons, const LocalizationManager& texts,
                        QObject* parent = nullptr);

    // The item a row shows; null for a row past the store's end (asked for while the
    // store's change is still being told).
    const FileShelfItem* itemAt(int row) const;
    QIcon iconAt(int row) const;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    // The name (display and accessible text); SizeRole, SelectedRole; the icon.
    QVariant data(const QModelIndex& index, int role) const override;

private:
    void appended(int first, int count);
    void removed(int first, int count);
    void redrawAll();
    void selectionChanged();
    void redrawItem(const std::optional<QUuid>& id);

    const FileShelfStore& store_;
    FileShelfIcons& icons_;
    const LocalizationManager& texts_;
    int count_ = 0;
    std::optional<QUuid> selected_;
};

} // namespace qm
