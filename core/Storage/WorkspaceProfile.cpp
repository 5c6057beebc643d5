#include "core/Storage/WorkspaceProfile.hpp"

#include "core/Storage/JsonReader.hpp"

namespace qm {
namespace {

QStringList readStrings(const nlohmann::json& object, const char* key)
{
    const auto& array = json::requireArray(json::requiredMember(object, key), key);
    QStringList strings;
    strings.reserve(static_cast<qsizetype>(array.size()));
    for (const auto& element : array)
        strings.push_back(json::toString(element, key));
    return strings;
}

nlohmann::json writeStrings(const QStringList& strings)
{
    nlohmann::json array = nlohmann::json::array();
    for (const QString& s : strings)
        array.push_back(json::fromString(s));
    return array;
}

} // namespace

WorkspaceProfile WorkspaceProfile::fromJson(const nlohmann::json& value)
{
    const auto& object = json::requireObject(value, "workspace profile");
    WorkspaceProfile profile;
    profile.id = json::toUuid(json::requiredMember(object, "id"), "id");
    profile.schemaVersion = json::toInt64(json::requiredMember(object, "schema_version"), "schema_version");
    profile.name = json::toString(json::requiredMember(object, "name"), "name");
    profile.apps = readStrings(object, "apps");
    profile.urls = readStrings(object, "urls");
    profile.files = readStrings(object, "files");
    const auto& layouts = json::requireArray(json::requiredMember(object, "window_layouts"), "window_layouts");
    profile.windowLayouts.reserve(static_cast<qsizetype>(layouts.size()));
    for (const auto& layout : layouts)
        profile.windowLayouts.push_back(WorkspaceWindowLayout::fromJson(layout));
    if (const auto* hotkey = json::optionalMember(object, "hotkey"))
        profile.hotkey = json::toString(*hotkey, "hotkey");
    profile.updatedAt = json::toDate(json::requiredMember(object, "updated_at"), "updated_at");
    return profile;
}

nlohmann::json WorkspaceProfile::toJson() const
{
    nlohmann::json layouts = nlohmann::json::array();
    for (const auto& layout : windowLayouts)
        layouts.push_back(layout.toJson());
    nlohmann::json object = {
        {"id", json::fromUuid(id)},
        {"schema_version", schemaVersion},
        {"name", json::fromString(name)},
        {"apps", writeStrings(apps)},
        {"urls", writeStrings(urls)},
        {"files", writeStrings(files)},
        {"window_layouts", std::move(layouts)},
        {"updated_at", json::fromDate(updatedAt)},
    };
    if (hotkey)
        object["hotkey"] = json::fromString(*hotkey);
    return object;
}

} // namespace qm
