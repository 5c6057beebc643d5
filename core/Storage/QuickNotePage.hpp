#pragma once

#include "core/Storage/JsonValue.hpp"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUuid>
#include <cstdint>
#include <nlohmann/json_fwd.hpp>

namespace qm {

// One page of the quick-notes scratchpad, reached through its coloured dot.
// Nothing is validated: a dot index outside 0…6 or an odd colour text is kept as is.
struct QuickNotePage {
    QUuid id;
    std::int64_t schemaVersion = 1;
    std::int64_t dotIndex = 0;
    QString colorHex; // "#RRGGBB"
    QString title;
    QString content;
    QDateTime updatedAt;

    // The seven dot colours, in dot order.
    static const QStringList& defaultPaletteHexes();

    // The fewest bytes one takes in a file written without spaces, every text empty (JsonRoom).
    static constexpr qint64 leastFileBytes = 153;
    static QuickNotePage fromJson(const JsonValue& value);
    nlohmann::json toJson() const;

    // Seven empty pages, one per dot; new ids and the current time on every call.
    static QList<QuickNotePage> defaultPages();

    bool operator==(const QuickNotePage&) const = default;
};

} // namespace qm
