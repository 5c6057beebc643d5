/*
 * Pairs a program command with the text that stands for it, looks a command up by that text, and
 * converts the pair to and from JSON. of() takes the text from the command itself, but fromJson()
 * accepts `app` as stored and does not compare it with the command.
 */
#include "core/Storage/WorkspaceAppCommand.hpp"

#include "core/Storage/JsonReader.hpp"
#include "core/Storage/TextLimits.hpp"

#include <algorithm>
#include <nlohmann/json.hpp>

namespace qm {

std::optional<WorkspaceAppCommand> WorkspaceAppCommand::of(const ProgramCommand& command)
{
    // The text holds the program and every argument, so it is the longest of them.
    QString text = command.text();
    // Exactly 8,192 code units pass and 8,193 do not; the folder is measured apart from the text.
    if (text.size() > TextLimits::target || command.folder.size() > TextLimits::target)
        return std::nullopt;
    return WorkspaceAppCommand{std::move(text), command};
}

// Compares whole strings, case included, and gives the first match if `app` occurs twice. The
// pointer leads into the caller's list, so it is good only while that list lives and is not
// changed.
const ProgramCommand* WorkspaceAppCommand::find(const QList<WorkspaceAppCommand>& commands, const QString& app)
{
    const auto found = std::find_if(commands.cbegin(), commands.cend(),
                                    [&app](const WorkspaceAppCommand& command) { return command.app == app; });
    return found != commands.cend() ? &found->command : nullptr;
}

WorkspaceAppCommand WorkspaceAppCommand::fromJson(const JsonValue& value)
{
    const auto& object = json::requireObject(value, "application command");
    WorkspaceAppCommand entry;
    entry.app = json::toString(json::requiredMember(object, "app"), "app", TextLimits::target);
    entry.command.program = json::toString(json::requiredMember(object, "program"), "program", TextLimits::target);
    // The key must be present even for a program that takes no arguments; toJson() writes an empty
    // array then.
    const JsonArray arguments =
        json::requireList(json::requiredMember(object, "arguments"), "arguments", json::leastListTextBytes);
    entry.command.arguments.reserve(arguments.size());
    for (const JsonValue& argument : arguments)
        entry.command.arguments.push_back(json::toString(argument, "arguments", TextLimits::target));
    if (const auto folder = json::optionalMember(object, "folder"))
        entry.command.folder = json::toString(*folder, "folder", TextLimits::target);
    return entry;
}

nlohmann::json WorkspaceAppCommand::toJson() const
{
    nlohmann::json arguments = nlohmann::json::array();
    for (const QString& argument : command.arguments)
        arguments.push_back(json::fromString(argument, "arguments", TextLimits::target));
    nlohmann::json object = nlohmann::json::object();
    json::addMember(object, "app", json::fromString(app, "app", TextLimits::target));
    json::addMember(object, "arguments", std::move(arguments));
    // An empty folder and a missing one mean the same: without the key, fromJson() leaves the
    // field empty.
    if (!command.folder.isEmpty())
        json::addMember(object, "folder", json::fromString(command.folder, "folder", TextLimits::target));
    json::addMember(object, "program", json::fromString(command.program, "program", TextLimits::target));
    return object;
}

} // namespace qm
