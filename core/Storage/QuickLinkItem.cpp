/*
 * Converts a quick link to and from its JSON object and builds the starter links. Reading goes
 * through fromJson; both ways of writing go through write, since toJson merely runs it into a sink
 * that collects a tree. A new field therefore needs a line in fromJson and one in write, with the
 * same key and the same text limit in both.
 */
#include "core/Storage/QuickLinkItem.hpp"

#include "core/Storage/BuiltInID.hpp"
#include "core/Storage/IsoDate.hpp"
#include "core/Storage/JsonReader.hpp"
#include "core/Storage/JsonTreeSink.hpp"
#include "core/Storage/TextLimits.hpp"

#include <iterator>
#include <nlohmann/json.hpp>

namespace qm {

QuickLinkItem QuickLinkItem::fromJson(const JsonValue& value)
{
    const auto& object = json::requireObject(value, "quick link");
    QuickLinkItem item;
    item.id = json::toUuid(json::requiredMember(object, "id"), "id");
    item.schemaVersion = json::toInt64(json::requiredMember(object, "schema_version"), "schema_version");
    item.title = json::toString(json::requiredMember(object, "title"), "title", TextLimits::name);
    item.target = json::toString(json::requiredMember(object, "target"), "target", TextLimits::target);
    item.iconName = json::toString(json::requiredMember(object, "icon_name"), "icon_name", TextLimits::name);
    item.category = json::toString(json::requiredMember(object, "category"), "category", TextLimits::name);
    // A missing hotkey leaves the optional empty, while a present "" is stored as an empty text.
    // write tests the optional and not the text, so the two cases stay distinct through a round
    // trip.
    if (const auto hotkey = json::optionalMember(object, "hotkey"))
        item.hotkey = json::toString(*hotkey, "hotkey", TextLimits::shortcut);
    item.isSearchTemplate = json::toBool(json::requiredMember(object, "is_search_template"), "is_search_template");
    item.updatedAt = json::toDate(json::requiredMember(object, "updated_at"), "updated_at");
    return item;
}

void QuickLinkItem::write(JsonSink& out) const
{
    // The length is checked before the key goes out, so a text over its limit leaves no key
    // without a value. Members written earlier are already in the sink by then, so output cut
    // short by the exception must be discarded.
    auto text = [&](const char* key, const QString& value, qsizetype limit) {
        json::requireLength(value, key, limit);
        out.key(key);
        out.string(value);
    };
    out.beginObject();
    // Members go out in the order of their key names, which is also how a default nlohmann object
    // sorts them. Keep that order when adding one, so that streamed output and a dumped tree list
    // them alike.
    text("category", category, TextLimits::name);
    if (hotkey)
        text("hotkey", *hotkey, TextLimits::shortcut);
    text("icon_name", iconName, TextLimits::name);
    out.key("id");
    out.utf8(json::uuidText(id));
    out.key("is_search_template");
    out.boolean(isSearchTemplate);
    out.key("schema_version");
    out.integer(schemaVersion);
    text("target", target, TextLimits::target);
    text("title", title, TextLimits::name);
    out.key("updated_at");
    out.utf8(IsoDate::formatUtf8(updatedAt));
    out.endObject();
}

nlohmann::json QuickLinkItem::toJson() const
{
    JsonTreeSink tree;
    write(tree);
    return tree.take();
}

QList<QuickLinkItem> QuickLinkItem::defaultItems()
{
    struct Row {
        const char16_t* title;
        const char16_t* target;
        const char16_t* iconName;
        const char16_t* category;
        bool isSearchTemplate;
    };
    // "~" stays unexpanded in the stored target; the resolver expands it when opening.
    static constexpr Row rows[] = {
        {u"Google Search", u"https://www.google.com/search?q={query}", u"magnifyingglass", u"Search", true},
        {u"GitHub", u"https://github.com/search?q={query}", u"chevron.left.forwardslash.chevron.right", u"Developer",
         true},
        {u"Downloads", u"~/Downloads", u"folder", u"Folders", false},
    };
    // Taken once, so all the starter links carry the same time.
    const QDateTime now = IsoDate::nowUtc();
    QList<QuickLinkItem> items;
    items.reserve(std::size(rows));
    for (const Row& r : rows) {
        QuickLinkItem item;
        // The title goes into the id as well, so rewording a title in the table also changes what
        // the id is made from.
        item.id = BuiltInID::make(QStringLiteral("quicklink"), QString::fromUtf16(r.title));
        item.title = QString::fromUtf16(r.title);
        item.target = QString::fromUtf16(r.target);
        item.iconName = QString::fromUtf16(r.iconName);
        item.category = QString::fromUtf16(r.category);
        // hotkey and schemaVersion keep their member defaults: no hotkey, and version 1.
        item.isSearchTemplate = r.isSearchTemplate;
        item.updatedAt = now;
        items.push_back(std::move(item));
    }
    return items;
}

} // namespace qm
