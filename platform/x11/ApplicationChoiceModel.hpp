#pragma once

#include "core/Engines/DesktopEntry.hpp"

#include <QAbstractListModel>
#include <QHash>
#include <QIcon>
#include <QList>

namespace qm {

// The applications a chooser offers, by name (the entry id when it has none), the id as
// its tool tip. An icon is looked up in the theme only when its row is first drawn, and
// kept: a theme search for each of thousands of entries would hold the chooser's opening.
class ApplicationChoiceModel final : public QAbstractListModel {
    Q_OBJECT
public:
    // What a row's id is asked by.
    static constexpr int idRole = Qt::UserRole;

    explicit ApplicationChoiceModel(QList<DesktopEntry> entries, QObject* parent = nullptr);

    // Whether `text` is in the row's name or id, in any letter case.
    bool rowMatches(int row, const QString& text) const;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;

private:
    QList<DesktopEntry> entries_;
    mutable QHash<int, QIcon> icons_;
};

} // namespace qm
