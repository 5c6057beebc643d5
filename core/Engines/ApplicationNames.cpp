#include "core/Engines/ApplicationNames.hpp"

#include "core/Engines/DesktopEntryIndex.hpp"

#include <algorithm>

namespace qm {

ApplicationNames::ApplicationNames(std::shared_ptr<const DesktopEntryIndex> applications)
    : applications_(std::move(applications))
{ }

std::optional<QString> ApplicationNames::name(const QString& applicationID, const QLocale& locale)
{
    if (locale.name() != localeName_) {
        names_.clear();
        localeName_ = locale.name();
    }
    if (const auto known = names_.constFind(applicationID); known != names_.constEnd())
        return *known;
    std::optional<QString> name;
    if (const std::optional<DesktopEntry> entry = applications_->entry(applicationID)) {
        // "pt_BR", then "pt".
        const QStringList locales = {localeName_, localeName_.section(u'_', 0, 0)};
        name = DesktopEntry::readLocalizedName(entry->path, locales);
        if (!name || name->isEmpty())
            name = entry->name.isEmpty() ? std::nullopt : std::optional(entry->name);
    }
    names_.insert(applicationID, name);
    return name;
}

QString ApplicationNames::shownName(const DesktopEntry& entry, const QLocale& locale)
{
    if (auto localized = name(entry.id, locale); localized && !localized->isEmpty())
        return *std::move(localized);
    return entry.name.isEmpty() ? entry.id : entry.name;
}

QList<DesktopEntry> ApplicationNames::named(QList<DesktopEntry> entries, const QLocale& locale)
{
    for (DesktopEntry& entry : entries)
        entry.name = shownName(entry, locale);
    std::stable_sort(entries.begin(), entries.end(), [](const DesktopEntry& a, const DesktopEntry& b) {
        return QString::compare(a.name, b.name, Qt::CaseInsensitive) < 0;
    });
    return entries;
}

} // namespace qm
