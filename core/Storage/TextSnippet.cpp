/*
 * Converts snippets between JSON and TextSnippet records and supplies the three built-in ones.
 * Tokens such as {{date}} pass through as plain text in both directions; nothing here fills them
 * in. toJson() applies the same limits as fromJson(), so a key or limit changed in one must change
 * in the other.
 */
#include "core/Storage/TextSnippet.hpp"

#include "core/Storage/BuiltInID.hpp"
#include "core/Storage/IsoDate.hpp"
#include "core/Storage/JsonReader.hpp"
#include "core/Storage/TextLimits.hpp"

#include <iterator>
#include <nlohmann/json.hpp>

namespace qm {

TextSnippet TextSnippet::fromJson(const JsonValue& value)
{
    const auto& object = json::requireObject(value, "text snippet");
    TextSnippet snippet;
    snippet.id = json::toUuid(json::requiredMember(object, "id"), "id");
    // Required here, so a record without it is refused rather than taken as version 1, the default
    // a new TextSnippet starts with.
    snippet.schemaVersion = json::toInt64(json::requiredMember(object, "schema_version"), "schema_version");
    snippet.title = json::toString(json::requiredMember(object, "title"), "title", TextLimits::name);
    snippet.trigger = json::toString(json::requiredMember(object, "trigger"), "trigger", TextLimits::trigger);
    snippet.expansion = json::toString(json::requiredMember(object, "expansion"), "expansion", TextLimits::longText);
    snippet.isEnabled = json::toBool(json::requiredMember(object, "is_enabled"), "is_enabled");
    snippet.updatedAt = json::toDate(json::requiredMember(object, "updated_at"), "updated_at");
    return snippet;
}

nlohmann::json TextSnippet::toJson() const
{
    nlohmann::json object = nlohmann::json::object();
    json::addMember(object, "expansion", json::fromString(expansion, "expansion", TextLimits::longText));
    json::addMember(object, "id", json::fromUuid(id));
    json::addMember(object, "is_enabled", isEnabled);
    json::addMember(object, "schema_version", schemaVersion);
    json::addMember(object, "title", json::fromString(title, "title", TextLimits::name));
    json::addMember(object, "trigger", json::fromString(trigger, "trigger", TextLimits::trigger));
    json::addMember(object, "updated_at", json::fromDate(updatedAt));
    return object;
}

QList<TextSnippet> TextSnippet::defaultSnippets()
{
    struct Row {
        // Zero-terminated UTF-16, which fromUtf16 below reads without being given a length, so a
        // text in the table cannot hold a zero in its middle.
        const char16_t* title;
        const char16_t* trigger;
        const char16_t* expansion;
    };
    static constexpr Row rows[] = {
        {u"Today's Date", u";date", u"{{date}}"},
        {u"Current Time", u";time", u"{{time}}"},
        {u"Polite Sign-off", u";ty", u"Thank you,\n"},
    };
    const QDateTime now = IsoDate::nowUtc();
    QList<TextSnippet> snippets;
    snippets.reserve(std::size(rows));
    for (const Row& r : rows) {
        TextSnippet snippet;
        // The id is made from the trigger, not the title: rewording a title in the table leaves
        // the input to the id as it was, while a changed trigger alters it.
        snippet.id = BuiltInID::make(QStringLiteral("snippet"), QString::fromUtf16(r.trigger));
        snippet.title = QString::fromUtf16(r.title);
        snippet.trigger = QString::fromUtf16(r.trigger);
        snippet.expansion = QString::fromUtf16(r.expansion);
        snippet.isEnabled = true;
        snippet.updatedAt = now;
        snippets.push_back(std::move(snippet));
    }
    return snippets;
}

} // namespace qm
