#pragma once

#include "core/Storage/JsonValue.hpp"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QUuid>
#include <cstdint>
#include <nlohmann/json_fwd.hpp>
#include <optional>

namespace qm {

class JsonSink;

// One launcher entry: a web page, a search template holding "{query}", a file or
// folder, or an application. Stored exactly as given; the resolver interprets it.
struct QuickLinkItem {
    QUuid id;
    std::int64_t schemaVersion = 1;
    QString title;
    QString target;
    QString iconName;
    QString category;
    std::optional<QString> hotkey; // display text; "" is kept as an (empty) shortcut text
    bool isSearchTemplate = false;
    QDateTime updatedAt;

    // The fewest bytes one takes in a file written without spaces, every text empty (JsonRoom).
    static constexpr qint64 leastFileBytes = 178;
    static QuickLinkItem fromJson(const JsonValue& value);
    nlohmann::json toJson() const;
    // The same, written straight into `out`. Throws JsonEncodeError for a text over its limit.
    void write(JsonSink& out) const;

    // New ids and the current time on every call.
    static QList<QuickLinkItem> defaultItems();

    bool operator==(const QuickLinkItem&) const = default;
};

} // namespace qm
