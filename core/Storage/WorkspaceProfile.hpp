#pragma once

#include "core/Storage/JsonValue.hpp"
#include "core/Storage/WorkspaceAppCommand.hpp"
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

// One saved workspace: applications (desktop-entry id, program path, or a command's
// name in appCommands), web addresses and files to open together, and the window
// placements to apply once the apps run. There is no built-in list of profiles.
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
    // How the applications started with arguments start again; written only when there
    // is one, so a profile without stays as earlier versions wrote it.
    QList<WorkspaceAppCommand> appCommands = {};

    // The command that starts `app`, when it is one.
    const ProgramCommand* commandOf(const QString& app) const;

    // The fewest bytes one takes in a file written without spaces, every text empty (JsonRoom).
    static constexpr qint64 leastFileBytes = 161;
    static WorkspaceProfile fromJson(const JsonValue& value);
    nlohmann::json toJson() const;

    bool operator==(const WorkspaceProfile&) const = default;
};

} // namespace qm
