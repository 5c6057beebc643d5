/*
 * Converts a whole backup to and from one JSON object that holds the settings, the lists and the
 * cached state. Reading gives each part the size allowance of the data file it is destined for, so
 * a part is measured against that file and not against the backup as a whole. Writing has two
 * routes: toJson builds the complete tree in memory, while write sends the members to a sink one
 * after another. Both name the same twelve members, so a new one belongs in fromJson, toJson and
 * write alike.
 */
#include "core/Storage/QuillmoorBackup.hpp"

#include "core/Storage/JsonReader.hpp"
#include "core/Storage/JsonRoom.hpp"
#include "core/Storage/JsonSink.hpp"
#include "core/Storage/JsonWriter.hpp"
#include "core/Storage/RecordArray.hpp"
#include "core/Storage/PortableStorage.hpp"
#include "core/Storage/TextLimits.hpp"

#include <nlohmann/json.hpp>

namespace qm {
namespace {

using Json = nlohmann::json;

// A list of the backup goes into one data file: it has that file's room.
template <class T> QList<T> decodeList(const JsonObject& object, const char* key, JsonRoom& room)
{
    // The room is attached before the list is opened, so it already applies when requireList
    // receives the smallest size a record of this type can have. A type used here must therefore
    // provide leastFileBytes as well as fromJson.
    const JsonArray array = json::requireList(json::requiredMember(object, key).within(room), key, T::leastFileBytes);
    QList<T> items;
    items.reserve(array.size());
    for (const JsonValue& item : array)
        items.append(T::fromJson(item));
    return items;
}

// The room of the data file a part of the backup goes into.
JsonRoom roomOf(const QString& filename) { return JsonRoom(PortableStorage::fileSizeLimit(filename)); }

template <class T> Json encodeList(const QList<T>& items)
{
    // Starts as an explicit array because a default Json is null, and an empty list has to come
    // out as [].
    Json array = Json::array();
    for (const T& item : items)
        array.push_back(item.toJson());
    return array;
}

} // namespace

QuillmoorBackup QuillmoorBackup::fromJson(const JsonValue& value)
{
    const JsonObject object = json::requireObject(value, "backup");
    using Files = PortableStorage;
    // One room for each part, held here for the whole read because the parts are decoded through
    // references to them. With separate rooms, a long snippet list takes nothing from the
    // allowance of the quick links.
    JsonRoom settings = roomOf(Files::appSettingsFilename), presets = roomOf(Files::tesselPresetsFilename),
             links = roomOf(Files::quickLinksFilename), snippets = roomOf(Files::snippetsFilename),
             workspaces = roomOf(Files::workspacesFilename), notes = roomOf(Files::quickNotesFilename),
             oneThing = roomOf(Files::oneThingFilename), rates = roomOf(Files::currencyCacheFilename),
             zones = roomOf(Files::worldClockZonesFilename);
    QuillmoorBackup backup;
    // The number is stored as found and compared with nothing here, so a caller that supports only
    // certain versions has to look at schemaVersion itself.
    backup.schemaVersion = json::toInt64(json::requiredMember(object, "schema_version"), "schema_version");
    backup.exportedAt = json::toDate(json::requiredMember(object, "exported_at"), "exported_at");
    backup.platform = json::toString(json::requiredMember(object, "platform"), "platform", TextLimits::name);
    backup.appSettings = AppSettings::fromJson(json::requiredMember(object, "app_settings").within(settings));
    backup.tesselPresets = decodeList<TesselPreset>(object, "tessel_presets", presets);
    backup.quickLinks = decodeList<QuickLinkItem>(object, "quick_links", links);
    backup.snippets = decodeList<TextSnippet>(object, "snippets", snippets);
    backup.workspaces = decodeList<WorkspaceProfile>(object, "workspaces", workspaces);
    backup.quickNotes = decodeList<QuickNotePage>(object, "quick_notes", notes);
    backup.oneThing = OneThingState::fromJson(json::requiredMember(object, "one_thing").within(oneThing));
    backup.currencyCache = CurrencyCache::fromJson(json::requiredMember(object, "currency_cache").within(rates));
    backup.worldClockZones = decodeList<WorldClockZone>(object, "world_clock_zones", zones);
    return backup;
}

// Holds every record as a tree at the same time, so its memory use grows with the whole backup;
// write avoids that for the lists.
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

// Returns false as soon as one member could not be written. The lists go to writeRecordArray
// straight from the stored items, while the single parts are small enough to be turned into a tree
// each.
bool QuillmoorBackup::write(JsonSink& out) const
{
    // The members in the order of their names, as the tree lists them.
    const auto member = [&out](const char* key, const auto& write) {
        out.key(key);
        return write();
    };
    const auto tree = [&out](const Json& value) { return JsonWriter::writeTree(value, out); };
    out.beginObject();
    // The && chain both fixes the order and stops the work: if "quick_links" fails, the key
    // "quick_notes" is never sent and no later part is converted. A new member must be put in at
    // its alphabetical place.
    const bool written = member("app_settings", [&] { return tree(appSettings.toJson()); })
        && member("currency_cache", [&] { return tree(currencyCache.toJson()); })
        && member("exported_at", [&] { return tree(json::fromDate(exportedAt)); })
        && member("one_thing", [&] { return tree(oneThing.toJson()); })
        && member("platform", [&] { return tree(json::fromString(platform, "platform", TextLimits::name)); })
        && member("quick_links", [&] { return writeRecordArray(quickLinks, out); })
        && member("quick_notes", [&] { return writeRecordArray(quickNotes, out); })
        && member("schema_version", [&] { return tree(schemaVersion); })
        && member("snippets", [&] { return writeRecordArray(snippets, out); })
        && member("tessel_presets", [&] { return writeRecordArray(tesselPresets, out); })
        && member("workspaces", [&] { return writeRecordArray(workspaces, out); })
        && member("world_clock_zones", [&] { return writeRecordArray(worldClockZones, out); });
    // After a failure the object stays open, so what the sink has received is incomplete JSON and
    // the caller must not keep it as a backup.
    if (written)
        out.endObject();
    return written;
}

} // namespace qm
