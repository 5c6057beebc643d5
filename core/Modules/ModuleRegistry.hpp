#pragma once

#include "core/Modules/ModuleDescriptor.hpp"

#include <QObject>
#include <set>
#include <vector>

namespace qm {

class SettingsInEffect;

// The live set of enabled modules, read from the settings record in effect and written back
// into it after every change made through its operations. Main thread only.
class ModuleRegistry : public QObject {
    Q_OBJECT

public:
    // Reads the enabled set; writes nothing. `settings` must outlive the registry.
    explicit ModuleRegistry(SettingsInEffect& settings, QObject* parent = nullptr);

    const std::set<ModuleID>& enabledModules() const { return enabledModules_; }
    // Replaces the set in memory only; notifies only when it differs.
    void setEnabledModules(std::set<ModuleID> modules);

    const std::vector<ModuleDescriptor>& descriptors() const { return descriptors_; }
    const std::vector<ModuleDescriptor>& availableModules() const { return descriptors_; }
    const std::set<ModuleID>& availableIDs() const { return availableIDs_; }
    std::vector<ModuleDescriptor> descriptors(ModuleCategory category) const;
    const ModuleDescriptor& descriptor(ModuleID id) const;

    bool isAvailable(ModuleID id) const;
    bool isEnabled(ModuleID id) const;

    // Each changes the set, notifies (even when the set already was so) and saves. Each
    // gives false, and changes nothing, when the settings file has no room for the change;
    // it notifies all the same, so that a switch shows the set as it is.
    bool setEnabled(bool enabled, ModuleID id);
    bool toggle(ModuleID id);
    // Notifies only on change but always saves.
    bool enableAll();
    // Takes the set of the record in effect again (after a backup import); saves nothing.
    void reload();

signals:
    void enabledModulesChanged();

private:
    std::set<ModuleID> availableOf(const std::set<ModuleID>& modules) const;
    // Whether the settings file has room for `modules` as the enabled set.
    bool fits(const std::set<ModuleID>& modules) const;
    void save();

    SettingsInEffect& settings_;
    const std::vector<ModuleDescriptor> descriptors_;
    const std::set<ModuleID> availableIDs_;
    std::set<ModuleID> enabledModules_;
};

} // namespace qm
