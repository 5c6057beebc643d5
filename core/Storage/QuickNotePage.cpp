/*
 * Converts a quick-note page to and from its JSON object and supplies the starting pages. The
 * palette decides how many of these there are and what colour each gets, so adding a colour also
 * adds a page. fromJson and toJson name the same seven members with the same text limits and have
 * to be changed together.
 */
#include "core/Storage/QuickNotePage.hpp"

#include "core/Storage/BuiltInID.hpp"
#include "core/Storage/IsoDate.hpp"
#include "core/Storage/JsonReader.hpp"
#include "core/Storage/TextLimits.hpp"

#include <nlohmann/json.hpp>

namespace qm {

const QStringList& QuickNotePage::defaultPaletteHexes()
{
    // Built on the first call and then shared, so the returned reference stays usable after the
    // call.
    static const QStringList palette = {
        QStringLiteral("#C8A97E"), QStringLiteral("#9CA3AF"), QStringLiteral("#7E9F8E"), QStringLiteral("#7D95B2"),
        QStringLiteral("#B08B9C"), QStringLiteral("#C98C70"), QStringLiteral("#E5E0D8"),
    };
    return palette;
}

QuickNotePage QuickNotePage::fromJson(const JsonValue& value)
{
    const auto& object = json::requireObject(value, "quick note page");
    QuickNotePage page;
    page.id = json::toUuid(json::requiredMember(object, "id"), "id");
    page.schemaVersion = json::toInt64(json::requiredMember(object, "schema_version"), "schema_version");
    // Any 64-bit index is taken, so code that looks up a colour by it must check the range itself.
    page.dotIndex = json::toInt64(json::requiredMember(object, "dot_index"), "dot_index");
    page.colorHex = json::toString(json::requiredMember(object, "color_hex"), "color_hex", TextLimits::name);
    page.title = json::toString(json::requiredMember(object, "title"), "title", TextLimits::name);
    // Content has the long-text limit; the title and colour share the shorter one for names.
    page.content = json::toString(json::requiredMember(object, "content"), "content", TextLimits::longText);
    page.updatedAt = json::toDate(json::requiredMember(object, "updated_at"), "updated_at");
    return page;
}

nlohmann::json QuickNotePage::toJson() const
{
    nlohmann::json object = nlohmann::json::object();
    json::addMember(object, "color_hex", json::fromString(colorHex, "color_hex", TextLimits::name));
    json::addMember(object, "content", json::fromString(content, "content", TextLimits::longText));
    json::addMember(object, "dot_index", dotIndex);
    json::addMember(object, "id", json::fromUuid(id));
    json::addMember(object, "schema_version", schemaVersion);
    json::addMember(object, "title", json::fromString(title, "title", TextLimits::name));
    json::addMember(object, "updated_at", json::fromDate(updatedAt));
    return object;
}

QList<QuickNotePage> QuickNotePage::defaultPages()
{
    const QStringList& palette = defaultPaletteHexes();
    const QDateTime now = IsoDate::nowUtc();
    QList<QuickNotePage> pages;
    pages.reserve(palette.size());
    // Dots count from 0 and titles from 1: dot 0 becomes "Note 1" in #C8A97E, dot 6 "Note 7" in
    // #E5E0D8.
    for (qsizetype dot = 0; dot < palette.size(); ++dot) {
        QuickNotePage page;
        // The id is made from the dot number and not the title, so rewording the titles leaves its
        // input unchanged.
        page.id = BuiltInID::make(QStringLiteral("note"), QString::number(dot));
        page.dotIndex = dot;
        page.colorHex = palette[dot];
        page.title = QStringLiteral("Note %1").arg(dot + 1);
        page.updatedAt = now;
        pages.push_back(std::move(page));
    }
    return pages;
}

} // namespace qm
