/*
 * Converts window placements between JSON and TesselPreset records, and builds the two kinds that
 * don't come from a file: a freeform one from four fractions and the built-in grid ones. Reading
 * and writing use the same keys and text limits, so a change to one side needs the same change in
 * the other. A fraction or hotkey that is absent stays absent through a read and a write, while
 * grid numbers are carried over without a range check.
 */
#include "core/Storage/TesselPreset.hpp"

#include "core/Storage/BuiltInID.hpp"
#include "core/Storage/IsoDate.hpp"
#include "core/Storage/JsonReader.hpp"
#include "core/Storage/TextLimits.hpp"

#include <iterator>
#include <nlohmann/json.hpp>

namespace qm {
namespace {

std::optional<double> optionalDouble(const JsonObject& object, const char* key)
{
    if (const auto member = json::optionalMember(object, key))
        return json::toDouble(*member, key);
    return std::nullopt;
}

// Tests for presence, not for a non-zero number: a `freeform_x` of 0.0 is written, and only an
// empty optional leaves its key out.
void putOptional(nlohmann::json& object, const char* key, const std::optional<double>& value)
{
    if (value)
        json::addMember(object, key, *value);
}

} // namespace

TesselPreset TesselPreset::makeFreeform(QUuid id, std::int64_t schemaVersion, QString name, double x, double y,
                                        double width, double height, std::optional<QString> hotkey, QDateTime updatedAt)
{
    TesselPreset preset;
    preset.id = id;
    preset.schemaVersion = schemaVersion;
    preset.name = std::move(name);
    // One cell at the origin of an 8 by 6 grid: a complete range that says nothing about where the
    // rectangle lies, which the fractions below hold.
    preset.col = 0;
    preset.row = 0;
    preset.colSpan = 1;
    preset.rowSpan = 1;
    preset.totalCols = 8;
    preset.totalRows = 6;
    preset.isFreeform = true;
    preset.freeformX = x;
    preset.freeformY = y;
    preset.freeformWidth = width;
    preset.freeformHeight = height;
    preset.hotkey = std::move(hotkey);
    preset.updatedAt = std::move(updatedAt);
    return preset;
}

TesselPreset TesselPreset::fromJson(const JsonValue& value)
{
    const auto& object = json::requireObject(value, "tessel preset");
    TesselPreset preset;
    preset.id = json::toUuid(json::requiredMember(object, "id"), "id");
    // A record without this key keeps the default of 1, and one without `is_freeform` below stays
    // a grid preset, whereas a member read with requiredMember has to be there.
    if (const auto version = json::optionalMember(object, "schema_version"))
        preset.schemaVersion = json::toInt64(*version, "schema_version");
    preset.name = json::toString(json::requiredMember(object, "name"), "name", TextLimits::name);
    preset.col = json::toInt64(json::requiredMember(object, "col"), "col");
    preset.row = json::toInt64(json::requiredMember(object, "row"), "row");
    preset.colSpan = json::toInt64(json::requiredMember(object, "col_span"), "col_span");
    preset.rowSpan = json::toInt64(json::requiredMember(object, "row_span"), "row_span");
    preset.totalCols = json::toInt64(json::requiredMember(object, "total_cols"), "total_cols");
    preset.totalRows = json::toInt64(json::requiredMember(object, "total_rows"), "total_rows");
    if (const auto freeform = json::optionalMember(object, "is_freeform"))
        preset.isFreeform = json::toBool(*freeform, "is_freeform");
    // Each fraction is read on its own and none is tied to `is_freeform`, so a freeform record may
    // come back with some of them empty.
    preset.freeformX = optionalDouble(object, "freeform_x");
    preset.freeformY = optionalDouble(object, "freeform_y");
    preset.freeformWidth = optionalDouble(object, "freeform_width");
    preset.freeformHeight = optionalDouble(object, "freeform_height");
    if (const auto hotkey = json::optionalMember(object, "hotkey"))
        preset.hotkey = json::toString(*hotkey, "hotkey", TextLimits::shortcut);
    preset.updatedAt = json::toDate(json::requiredMember(object, "updated_at"), "updated_at");
    return preset;
}

nlohmann::json TesselPreset::toJson() const
{
    nlohmann::json object = nlohmann::json::object();
    json::addMember(object, "col", col);
    json::addMember(object, "col_span", colSpan);
    putOptional(object, "freeform_height", freeformHeight);
    putOptional(object, "freeform_width", freeformWidth);
    putOptional(object, "freeform_x", freeformX);
    putOptional(object, "freeform_y", freeformY);
    // A hotkey of "" is present and so is written, which keeps it distinct from no hotkey at all
    // on the next read.
    if (hotkey)
        json::addMember(object, "hotkey", json::fromString(*hotkey, "hotkey", TextLimits::shortcut));
    json::addMember(object, "id", json::fromUuid(id));
    json::addMember(object, "is_freeform", isFreeform);
    json::addMember(object, "name", json::fromString(name, "name", TextLimits::name));
    json::addMember(object, "row", row);
    json::addMember(object, "row_span", rowSpan);
    json::addMember(object, "schema_version", schemaVersion);
    json::addMember(object, "total_cols", totalCols);
    json::addMember(object, "total_rows", totalRows);
    json::addMember(object, "updated_at", json::fromDate(updatedAt));
    return object;
}

QList<TesselPreset> TesselPreset::defaultPresets()
{
    // Positions count from zero on the 8 by 6 grid set in the loop. Right Half starts at column 4
    // and spans 4, so it ends at the right edge (4 + 4 = 8); Center Two-Thirds starts at 1 and
    // spans 6, which leaves one column free on each side.
    struct Row {
        const char16_t* name;
        std::int64_t col, row, colSpan, rowSpan;
        const char16_t* hotkey;
    };
    // "Center Two-Thirds" really covers six of eight columns; kept as users know it.
    static constexpr Row rows[] = {
        {u"Left Half", 0, 0, 4, 6, u"⌃⌥←"},
        {u"Right Half", 4, 0, 4, 6, u"⌃⌥→"},
        {u"Maximize", 0, 0, 8, 6, u"⌃⌥↩"},
        {u"Center Two-Thirds", 1, 0, 6, 6, u"⌃⌥C"},
    };
    // Read once before the loop, so the presets of one call share the same `updatedAt`.
    const QDateTime now = IsoDate::nowUtc();
    QList<TesselPreset> presets;
    presets.reserve(std::size(rows));
    for (const Row& r : rows) {
        TesselPreset preset;
        preset.id = BuiltInID::make(QStringLiteral("preset"), QString::fromUtf16(r.name));
        preset.name = QString::fromUtf16(r.name);
        preset.col = r.col;
        preset.row = r.row;
        preset.colSpan = r.colSpan;
        preset.rowSpan = r.rowSpan;
        preset.totalCols = 8;
        preset.totalRows = 6;
        preset.hotkey = QString::fromUtf16(r.hotkey);
        preset.updatedAt = now;
        presets.push_back(std::move(preset));
    }
    return presets;
}

} // namespace qm
