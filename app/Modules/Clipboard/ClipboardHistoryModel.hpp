#pragma once

#include "core/Storage/ClipboardItem.hpp"

#include <QAbstractListModel>
#include <QHash>
#include <QUuid>

namespace qm {

class LocalizationManager;

class ClipboardStore;

// The panel's list: the store's filtered rows, read only for the rows on screen. The
// character count of a text row is worked out when the row is first shown and kept.
class ClipboardHistoryModel final : public QAbstractListModel {
    Q_OBJECT
public:
    // The store outlives the model.
    // Both outlive the model.
    ClipboardHistoryModel(const ClipboardStore& store, const LocalizationManager& texts, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    // The row's title (display role); the delegate reads the item itself.
    QVariant data(const QModelIndex& index, int role) const override;

    const ClipboardItem& item(int row) const;
    QString subtitle(int row) const;

private:
    const ClipboardStore& store_;
    const LocalizationManager& texts_;
    mutable QHash<QString, qsizetype> characterCounts_; // by content hash
};

} // namespace qm
