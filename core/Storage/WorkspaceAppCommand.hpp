#pragma once

#include "core/Engines/ProgramCommand.hpp"
#include "core/Storage/JsonValue.hpp"

#include <QList>
#include <QString>
#include <nlohmann/json_fwd.hpp>

namespace qm {

// How a profile starts one of its applications that has no desktop entry and was
// started with arguments (a script run by its interpreter): `app` is the application's
// entry in the profile's apps and window layouts.
struct WorkspaceAppCommand {
    QString app;
    ProgramCommand command;

    // The command of a running program, named by its text; nothing when a text would
    // pass its limit in the file.
    static std::optional<WorkspaceAppCommand> of(const ProgramCommand& command);
    // The command that starts `app`, when it is one of `commands`.
    static const ProgramCommand* find(const QList<WorkspaceAppCommand>& commands, const QString& app);

    // The fewest bytes one takes in a file written without spaces, every text empty (JsonRoom).
    static constexpr qint64 leastFileBytes = 39;
    static WorkspaceAppCommand fromJson(const JsonValue& value);
    nlohmann::json toJson() const;

    bool operator==(const WorkspaceAppCommand&) const = default;
};

} // namespace qm
