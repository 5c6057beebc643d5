/*
 * Builds the sidebar's row list once, in the constructor, and answers the view's queries from it.
 * Rows keep title keys, not texts, and no enabled state: data() asks the coordinator for both at
 * each call, so a change of language or modules needs only refresh(), which makes views ask again.
 */
#include "app/UI/Settings/SettingsSidebarModel.hpp"

#include "app/App/AppCoordinator.hpp"
#include "core/I18n/LocalizationManager.hpp"
#include "core/Modules/ModuleCatalog.hpp"
#include "core/Modules/ModuleRegistry.hpp"

namespace qm {

SettingsSidebarModel::SettingsSidebarModel(AppCoordinator& coordinator, QObject* parent)
    : QAbstractListModel(parent), coordinator_(coordinator)
{
    entries_ = {
        {Kind::fixedPage, SettingsDestination::overview(), overviewTitleKey,
         QStringLiteral("sparkles.rectangle.stack")},
        {Kind::fixedPage, SettingsDestination::general(), QStringLiteral("ui.settings.general"),
         QStringLiteral("gearshape")},
        {Kind::fixedPage, SettingsDestination::permissions(), QStringLiteral("ui.permissions.title"),
         QStringLiteral("hand.raised")},
    };
    for (ModuleCategory category : allModuleCategories) {
        const std::vector<ModuleDescriptor> modules = ModuleCatalog::descriptors(category);
        // A category without modules gets no header either, so a header is always followed by at
        // least one module row.
        if (modules.empty())
            continue;
        entries_.append({Kind::header, std::nullopt, titleKey(category), {}});
        for (const ModuleDescriptor& descriptor : modules)
            entries_.append(
                {Kind::module, SettingsDestination::module(descriptor.id), descriptor.titleKey, descriptor.sfSymbol});
    }
}

int SettingsSidebarModel::rowOf(const std::optional<SettingsDestination>& destination) const
{
    // Headers hold no destination, and two empty optionals compare equal: without this check an
    // empty destination would match the first header, row 3 after the three fixed pages.
    if (!destination)
        return -1;
    for (qsizetype i = 0; i < entries_.size(); ++i) {
        if (entries_.at(i).destination == destination)
            return static_cast<int>(i);
    }
    return -1;
}

int SettingsSidebarModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(entries_.size());
}

QVariant SettingsSidebarModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= entries_.size())
        return {};
    const Entry& entry = entries_.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
        return coordinator_.localization().string(entry.titleKey);
    case KindRole:
        return static_cast<int>(entry.kind);
    case SymbolRole:
        return entry.sfSymbol;
    case EnabledRole:
        if (entry.kind != Kind::module)
            return true;
        // Both dereferences rely on the kind check above: the constructor gives module rows a
        // module destination, while a header has none to dereference.
        return coordinator_.moduleRegistry().isEnabled(*entry.destination->moduleID());
    default:
        return {};
    }
}

Qt::ItemFlags SettingsSidebarModel::flags(const QModelIndex& index) const
{
    if (!index.isValid() || index.row() >= entries_.size())
        return Qt::NoItemFlags;
    // Headers are skipped by the keyboard and never selected.
    if (entries_.at(index.row()).kind == Kind::header)
        return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}

void SettingsSidebarModel::refresh()
{
    // The range includes its last row: 3 entries report rows 0 to 2. No roles are named, which
    // tells views that any of them may have changed.
    if (!entries_.isEmpty())
        emit dataChanged(index(0), index(static_cast<int>(entries_.size()) - 1));
}

} // namespace qm
