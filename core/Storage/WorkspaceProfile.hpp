#pragma once

#include "core/Storage/WorkspaceWindowLayout.hpp"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUuid>
#include <cstdint>
#include <nlohmann/json_fwd.hpp>
#include <optional>

namespace qm {

// One saved workspace: applications (bundle id or bundle path), web addresses and
// files to open together, and the window placements to apply once the apps run.
// There is no built-in list of profiles.
struct WorkspaceProfile {
    QUuid id;
    std::int64_t schemaVersion = 1;
    QString name;
    QStringList apps;
    QStringList urls;
    QStringList files;
    QList<WorkspaceWindowLayout> windowLayouts;
    std::optional<QString> hotkey; // display text; "" is kept as an (empty) shortcut text
    QDateTime updatedAt;

    static WorkspaceProfile fromJson(const nlohmann::json& value);
    nlohmann::json toJson() const;

    bool operator==(const WorkspaceProfile&) const = default;
};

} // namespace qm
