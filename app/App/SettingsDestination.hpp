/*
 * Gives settings pages a small value type that is made by named factories, compared field by field
 * and hashed to match, so that it can key a QHash or sit in a QSet.
 */
#pragma once

#include "core/Modules/ModuleID.hpp"

#include <QHashFunctions>
#include <cstdint>
#include <optional>

namespace qm {

// A page of the settings window: one module's page, the overview, general or permissions.
class SettingsDestination {
public:
    enum class Kind : std::uint8_t {
        module,
        overview,
        general,
        permissions
    };

    // The only factory that passes an id; with the constructor private, this is what ties a module
    // id to Kind::module.
    static SettingsDestination module(ModuleID id) { return SettingsDestination(Kind::module, id); }
    static SettingsDestination overview() { return SettingsDestination(Kind::overview); }
    static SettingsDestination general() { return SettingsDestination(Kind::general); }
    static SettingsDestination permissions() { return SettingsDestination(Kind::permissions); }

    Kind kind() const { return kind_; }
    // Present exactly for a module page.
    std::optional<ModuleID> moduleID() const { return moduleID_; }

    bool operator==(const SettingsDestination&) const = default;

private:
    explicit SettingsDestination(Kind kind, std::optional<ModuleID> id = std::nullopt) : kind_(kind), moduleID_(id) { }

    Kind kind_;
    std::optional<ModuleID> moduleID_;
};

// Found by argument-dependent lookup, so it stays in the namespace of the class.
size_t qHash(const SettingsDestination& destination, size_t seed = 0) noexcept;

} // namespace qm
