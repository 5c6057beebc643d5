#pragma once

#include "app/App/SettingsDestination.hpp"

#include <QAbstractListModel>
#include <QList>
#include <optional>

namespace qm {

class AppCoordinator;

// The sidebar's rows: the three fixed pages, then one header and the modules of each
// category in catalogue order. Headers cannot be selected.
class SettingsSidebarModel final : public QAbstractListModel {
    Q_OBJECT

public:
    enum class Kind {
        fixedPage,
        header,
        module
    };
    struct Entry {
        Kind kind;
        std::optional<SettingsDestination> destination; // absent for headers
        QString titleKey;
        QString sfSymbol;
    };
    enum Role {
        KindRole = Qt::UserRole + 1,
        SymbolRole,
        EnabledRole
    };

    // The title key of the overview row.
    static inline const QString overviewTitleKey = QStringLiteral("ui.settings.overview");

    explicit SettingsSidebarModel(AppCoordinator& coordinator, QObject* parent = nullptr);

    const QList<Entry>& entries() const { return entries_; }
    // The row of a destination; -1 for none.
    int rowOf(const std::optional<SettingsDestination>& destination) const;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    // Texts or enabled states changed: repaint every row.
    void refresh();

private:
    AppCoordinator& coordinator_;
    QList<Entry> entries_;
};

} // namespace qm
