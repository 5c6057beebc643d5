#include "core/Storage/QuickLinkItem.hpp"

#include "core/Storage/BuiltInID.hpp"
#include "core/Storage/IsoDate.hpp"
#include "core/Storage/JsonReader.hpp"
#include "core/Storage/TextLimits.hpp"

#include <iterator>
#include <nlohmann/json.hpp>

namespace qm {

QuickLinkItem QuickLinkItem::fromJson(const nlohmann::json& value)
{
    const auto& object = json::requireObject(value, "quick link");
    QuickLinkItem item;
    item.id = json::toUuid(json::requiredMember(object, "id"), "id");
    item.schemaVersion = json::toInt64(json::requiredMember(object, "schema_version"), "schema_version");
    item.title = json::toString(json::requiredMember(object, "title"), "title", TextLimits::name);
    item.target = json::toString(json::requiredMember(object, "target"), "target", TextLimits::target);
    item.iconName = json::toString(json::requiredMember(object, "icon_name"), "icon_name", TextLimits::name);
    item.category = json::toString(json::requiredMember(object, "category"), "category", TextLimits::name);
    if (const auto* hotkey = json::optionalMember(object, "hotkey"))
        item.hotkey = json::toString(*hotkey, "hotkey", TextLimits::shortcut);
    item.isSearchTemplate = json::toBool(json::requiredMember(object, "is_search_template"), "is_search_template");
    item.updatedAt = json::toDate(json::requiredMember(object, "updated_at"), "updated_at");
    return item;
}

nlohmann::json QuickLinkItem::toJson() const
{
    nlohmann::json object = nlohmann::json::object();
    json::addMember(object, "category", json::fromString(category, "category", TextLimits::name));
    if (hotkey)
        json::addMember(object, "hotkey", json::fromString(*hotkey, "hotkey", TextLimits::shortcut));
    json::addMember(object, "icon_name", json::fromString(iconName, "icon_name", TextLimits::name));
    json::addMember(object, "id", json::fromUuid(id));
    json::addMember(object, "is_search_template", isSearchTemplate);
    json::addMember(object, "schema_version", schemaVersion);
    json::addMember(object, "target", json::fromString(target, "target", TextLimits::target));
    json::addMember(object, "title", json::fromString(title, "title", TextLimits::name));
    json::addMember(object, "updated_at", json::fromDate(updatedAt));
    return object;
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
    const QDateTime now = IsoDate::nowUtc();
    QList<QuickLinkItem> items;
    items.reserve(std::size(rows));
    for (const Row& r : rows) {
        QuickLinkItem item;
        item.id = BuiltInID::make(QStringLiteral("quicklink"), QString::fromUtf16(r.title));
        item.title = QString::fromUtf16(r.title);
        item.target = QString::fromUtf16(r.target);
        item.iconName = QString::fromUtf16(r.iconName);
        item.category = QString::fromUtf16(r.category);
        item.isSearchTemplate = r.isSearchTemplate;
        item.updatedAt = now;
        items.push_back(std::move(item));
    }
    return items;
}

} // namespace qm
