#pragma once

#include "core/Storage/JsonValue.hpp"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QUuid>
#include <cstdint>
#include <nlohmann/json_fwd.hpp>

namespace qm {

// One text-expansion entry: typing `trigger` is replaced by `expansion`, whose
// "{{date}}", "{{time}}" and "{{clipboard}}" tokens are filled at insertion time.
struct TextSnippet {
    QUuid id;
    std::int64_t schemaVersion = 1;
    QString title;
    QString trigger;
    QString expansion;
    bool isEnabled = true;
    QDateTime updatedAt;

    // The fewest bytes one takes in a file written without spaces, every text empty (JsonRoom).
    static constexpr qint64 leastFileBytes = 157;
    static TextSnippet fromJson(const JsonValue& value);
    nlohmann::json toJson() const;

    // New ids and the current time on every call.
    static QList<TextSnippet> defaultSnippets();

    bool operator==(const TextSnippet&) const = default;
};

} // namespace qm
