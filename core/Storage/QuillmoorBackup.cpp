#include "core/Storage/QuillmoorBackup.hpp"

#include "core/Storage/JsonReader.hpp"
#include "core/Storage/TextLimits.hpp"

#include <nlohmann/json.hpp>

namespace qm {
namespace {

using Json = nlohmann::json;

template <class T> QList<T> decodeList(const Json& object, const char* key)
{
    const Json& array = json::requireArray(json::requiredMember(object, key), key);
    QList<T> items;
    items.reserve(static_cast<qsizetype>(array.size()));
    for (const Json& item : array)
        items.append(T::fromJson(item));
    return items;
}

template <class T> Json encodeList(const QList<T>& items)
{
    Json array = Json::array();
    for (const T& item : items)
        array.push_back(item.toJson());
    return array;
}

} // namespace

QuillmoorBackup QuillmoorBackup::fromJson(const nlohmann::json& value)
{
    const Json& object = json::requireObject(value, "backup");
    QuillmoorBackup backup;
    backup.schemaVersion = json::toInt64(json::requiredMember(object, "schema_version"), "schema_version");
    backup.exportedAt = json::toDate(json::requiredMember(object, "exported_at"), "exported_at");
    backup.platform = json::toString(json::requiredMember(object, "platform"), "platform", TextLimits::name);
    backup.appSettings = AppSettings::fromJson(json::requiredMember(object, "app_settings"));
    backup.tesselPresets = decodeList<TesselPreset>(object, "tessel_presets");
    backup.quickLinks = decodeList<QuickLinkItem>(object, "quick_links");
    backup.snippets = decodeList<TextSnippet>(object, "snippets");
    backup.workspaces = decodeList<WorkspaceProfile>(object, "workspaces");
    backup.quickNotes = decodeList<QuickNotePage>(object, "quick_notes");
    backup.oneThing = OneThingState::fromJson(json::requiredMember(object, "one_thing"));
    backup.currencyCache = CurrencyCache::fromJson(json::requiredMember(object, "currency_cache"));
    backup.worldClockZones = decodeList<WorldClockZone>(object, "world_clock_zones");
    return backup;
}

nlohmann::json QuillmoorBackup::toJson() const
{
    Json object = Json::object();
    json::addMember(object, "app_settings", appSettings.toJson());
    json::addMember(object, "currency_cache", currencyCache.toJson());
    json::addMember(object, "exported_at", json::fromDate(exportedAt));
    json::addMember(object, "one_thing", oneThing.toJson());
    json::addMember(object, "platform", json::fromString(platform, "platform", TextLimits::name));
    json::addMember(object, "quick_links", encodeList(quickLinks));
    json::addMember(object, "quick_notes", encodeList(quickNotes));
    json::addMember(object, "schema_version", schemaVersion);
    json::addMember(object, "snippets", encodeList(snippets));
    json::addMember(object, "tessel_presets", encodeList(tesselPresets));
    json::addMember(object, "workspaces", encodeList(workspaces));
    json::addMember(object, "world_clock_zones", encodeList(worldClockZones));
    return object;
}

} // namespace qm
