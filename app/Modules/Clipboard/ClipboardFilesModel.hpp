#pragma once

#include "core/Storage/FileURLList.hpp"

#include <QAbstractListModel>
#include <QCache>
#include <QFileIconProvider>
#include <QIcon>

namespace qm {

// The files of a previewed entry, one row a file, for a list that builds only the rows
// on screen: a copy of a hundred thousand files costs the preview what a few do. A row's
// name (display role) and path are worked out when asked for, and each is cut to what a
// card shows; its icon is looked up on first showing and kept while the row is near.
class ClipboardFilesModel final : public QAbstractListModel {
    Q_OBJECT
public:
    enum Role {
        PathRole = Qt::UserRole,
        // The kind's symbol to draw where the desktop gives no icon: "folder" or "doc".
        SymbolRole,
    };

    explicit ClipboardFilesModel(FileURLList urls, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    // The file's name; PathRole its path; DecorationRole its icon (null when the file is
    // gone or the desktop has none); SymbolRole the symbol in its place.
    QVariant data(const QModelIndex& index, int role) const override;

private:
    struct Look {
        QIcon icon;
        bool isFolder = false;
    };
    const Look& look(int row) const;

    FileURLList urls_;
    QFileIconProvider icons_;
    // Enough for a few screens of cards scrolled back and forth.
    mutable QCache<int, Look> looks_{64};
};

} // namespace qm
