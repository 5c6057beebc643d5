/*
 * Answers a name from the cache when it can, else finds the entry through the shared index, reads
 * the localised name from its file and remembers the outcome, a miss included, until the locale
 * changes.
 */
#include "core/Engines/ApplicationNames.hpp"

#include "core/Engines/DesktopEntryIndex.hpp"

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
        // A file that gives no usable name falls back to the one the index holds; an empty one
        // there counts as no name.
        if (!name || name->isEmpty())
            name = entry->name.isEmpty() ? std::nullopt : std::optional(entry->name);
    }
    names_.insert(applicationID, name);
    return name;
}

} // namespace qm
