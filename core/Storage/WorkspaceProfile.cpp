/*
 * Turns a saved workspace into JSON and back. Reading fills a profile member by member and hands
 * each window layout and app command to its own type's fromJson; writing mirrors this through
 * their toJson. Both directions use the same keys and the same text limits, so a new field has to
 * be added to both. A conversion that throws abandons the whole profile, since the half-filled one
 * is a local that is never returned.
 */
#include "core/Storage/WorkspaceProfile.hpp"

#include "core/Storage/JsonReader.hpp"
#include "core/Storage/TextLimits.hpp"

#include <nlohmann/json.hpp>

namespace qm {
namespace {

// Shared by apps, urls and files. The key both finds the member and labels its elements for the
// converters, and each entry is held to TextLimits::target.
QStringList readTargets(const JsonObject& object, const char* key)
{
    const JsonArray array = json::requireList(json::requiredMember(object, key), key, json::leastListTextBytes);
    QStringList strings;
    strings.reserve(array.size());
    for (const auto& element : array)
        strings.push_back(json::toString(element, key, TextLimits::target));
    return strings;
}

nlohmann::json writeTargets(const QStringList& strings, const char* key)
{
    // Starting from array() makes an empty list come out as []; a default-constructed json would
    // be written as null.
    nlohmann::json array = nlohmann::json::array();
    for (const QString& s : strings)
        array.push_back(json::fromString(s, key, TextLimits::target));
    return array;
}

} // namespace

WorkspaceProfile WorkspaceProfile::fromJson(const JsonValue& value)
{
    const auto& object = json::requireObject(value, "workspace profile");
    WorkspaceProfile profile;
    profile.id = json::toUuid(json::requiredMember(object, "id"), "id");
    profile.schemaVersion = json::toInt64(json::requiredMember(object, "schema_version"), "schema_version");
    profile.name = json::toString(json::requiredMember(object, "name"), "name", TextLimits::name);
    profile.apps = readTargets(object, "apps");
    profile.urls = readTargets(object, "urls");
    profile.files = readTargets(object, "files");
    const JsonArray layouts = json::requireList(json::requiredMember(object, "window_layouts"), "window_layouts",
                                                WorkspaceWindowLayout::leastFileBytes);
    profile.windowLayouts.reserve(layouts.size());
    for (const JsonValue& layout : layouts)
        profile.windowLayouts.push_back(WorkspaceWindowLayout::fromJson(layout));
    // A document without the member leaves hotkey unset, while a present but empty text gives a
    // set, empty hotkey.
    if (const auto hotkey = json::optionalMember(object, "hotkey"))
        profile.hotkey = json::toString(*hotkey, "hotkey", TextLimits::shortcut);
    profile.updatedAt = json::toDate(json::requiredMember(object, "updated_at"), "updated_at");
    // Optional because toJson leaves the member out when there are no commands; its absence means
    // an empty list.
    if (const auto commands = json::optionalMember(object, "app_commands")) {
        const JsonArray list = json::requireList(*commands, "app_commands", WorkspaceAppCommand::leastFileBytes);
        profile.appCommands.reserve(list.size());
        for (const JsonValue& command : list)
            profile.appCommands.push_back(WorkspaceAppCommand::fromJson(command));
    }
    return profile;
}

// Searches appCommands and not apps, so being listed in apps alone does not give an application a
// command.
const ProgramCommand* WorkspaceProfile::commandOf(const QString& app) const
{
    return WorkspaceAppCommand::find(appCommands, app);
}

// Keys are added in ascending byte order, app_commands before apps because '_' sorts before 's'.
// That is why layouts is added last.
nlohmann::json WorkspaceProfile::toJson() const
{
    nlohmann::json layouts = nlohmann::json::array();
    for (const auto& layout : windowLayouts)
        layouts.push_back(layout.toJson());
    nlohmann::json object = nlohmann::json::object();
    if (!appCommands.isEmpty()) {
        nlohmann::json commands = nlohmann::json::array();
        for (const WorkspaceAppCommand& command : appCommands)
            commands.push_back(command.toJson());
        json::addMember(object, "app_commands", std::move(commands));
    }
    json::addMember(object, "apps", writeTargets(apps, "apps"));
    json::addMember(object, "files", writeTargets(files, "files"));
    // Tests whether a hotkey is set, not whether it has text, so "" survives a save and a load.
    if (hotkey)
        json::addMember(object, "hotkey", json::fromString(*hotkey, "hotkey", TextLimits::shortcut));
    json::addMember(object, "id", json::fromUuid(id));
    json::addMember(object, "name", json::fromString(name, "name", TextLimits::name));
    json::addMember(object, "schema_version", schemaVersion);
    json::addMember(object, "updated_at", json::fromDate(updatedAt));
    json::addMember(object, "urls", writeTargets(urls, "urls"));
    json::addMember(object, "window_layouts", std::move(layouts));
    return object;
}

} // namespace qm
