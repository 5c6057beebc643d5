/*
 * Keeps the set of enabled modules in memory and carries changes to it into the settings record.
 * setEnabled() and enableAll() first ask fits() whether the edited record has room, then change
 * the set, notify and save, while setEnabledModules() and reload() touch memory alone. Sets taken
 * from outside pass through availableOf(), so ids that are not in the catalogue are dropped.
 */
#include "core/Modules/ModuleRegistry.hpp"

#include "core/Modules/ModuleCatalog.hpp"
#include "core/Storage/SettingsInEffect.hpp"

#include <QLoggingCategory>
#include <algorithm>
#include <iterator>

namespace qm {
namespace {

Q_LOGGING_CATEGORY(lcRegistry, "quillmoor.modules")

std::set<ModuleID> idsOf(const std::vector<ModuleDescriptor>& descriptors)
{
    std::set<ModuleID> ids;
    for (const ModuleDescriptor& d : descriptors)
        ids.insert(d.id);
    return ids;
}

} // namespace

// The members must stay declared in this order: availableIDs_ is built from descriptors_, and
// availableOf() reads availableIDs_ to filter the first enabled set.
ModuleRegistry::ModuleRegistry(SettingsInEffect& settings, QObject* parent)
    : QObject(parent)
    , settings_(settings)
    , descriptors_(ModuleCatalog::allDescriptors())
    , availableIDs_(idsOf(descriptors_))
    , enabledModules_(availableOf(settings_.current().enabledModules))
{ }

std::set<ModuleID> ModuleRegistry::availableOf(const std::set<ModuleID>& modules) const
{
    // set_intersection needs both ranges sorted the same way, which std::set guarantees.
    std::set<ModuleID> out;
    std::set_intersection(modules.begin(), modules.end(), availableIDs_.begin(), availableIDs_.end(),
                          std::inserter(out, out.end()));
    return out;
}

void ModuleRegistry::setEnabledModules(std::set<ModuleID> modules)
{
    // Filtered before the comparison, so a set that differs only by unavailable ids counts as
    // unchanged and sends no signal.
    modules = availableOf(modules);
    if (modules == enabledModules_)
        return;
    enabledModules_ = std::move(modules);
    emit enabledModulesChanged();
}

std::vector<ModuleDescriptor> ModuleRegistry::descriptors(ModuleCategory category) const
{
    std::vector<ModuleDescriptor> out;
    std::copy_if(descriptors_.begin(), descriptors_.end(), std::back_inserter(out),
                 [category](const ModuleDescriptor& d) { return d.category == category; });
    return out;
}

const ModuleDescriptor& ModuleRegistry::descriptor(ModuleID id) const { return ModuleCatalog::descriptor(id); }

bool ModuleRegistry::isAvailable(ModuleID id) const { return availableIDs_.contains(id); }

bool ModuleRegistry::isEnabled(ModuleID id) const { return isAvailable(id) && enabledModules_.contains(id); }

bool ModuleRegistry::setEnabled(bool enabled, ModuleID id)
{
    // An unavailable module counts as done: the result is true, with no signal and no save.
    if (!isAvailable(id))
        return true;
    // The edit is made on a copy, so a refusal leaves enabledModules_ as it was.
    std::set<ModuleID> modules = enabledModules_;
    if (enabled)
        modules.insert(id);
    else
        modules.erase(id);
    const bool fitting = fits(modules);
    if (fitting)
        enabledModules_ = std::move(modules);
    // A change in place notifies every time, whether or not the set really changed.
    emit enabledModulesChanged();
    if (fitting)
        save();
    return fitting;
}

// For an unavailable id this passes true, which setEnabled() answers without changing anything.
bool ModuleRegistry::toggle(ModuleID id) { return setEnabled(!isAvailable(id) || !enabledModules_.contains(id), id); }

bool ModuleRegistry::enableAll()
{
    if (!fits(availableIDs_)) {
        emit enabledModulesChanged();
        return false;
    }
    setEnabledModules(availableIDs_);
    save();
    return true;
}

bool ModuleRegistry::fits(const std::set<ModuleID>& modules) const
{
    return settings_.fits(
        [enabled = availableOf(modules)](AppSettings& settings) { settings.enabledModules = enabled; });
}

void ModuleRegistry::reload() { setEnabledModules(settings_.current().enabledModules); }

void ModuleRegistry::save()
{
    // Into the record in effect, never into what the file holds: a file damaged or deleted
    // meanwhile loses no other setting. The change stays even when the file cannot be written.
    (void)settings_.change(
        [enabled = availableOf(enabledModules_)](AppSettings& settings) { settings.enabledModules = enabled; },
        [](const std::optional<StorageError>& failure) {
            if (failure)
                qCWarning(lcRegistry) << "Enabled modules not saved:" << failure->description;
        });
}

} // namespace qm
