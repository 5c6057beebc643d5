#pragma once

#include <QDateTime>
#include <QString>
#include <optional>

namespace qm {

// Dates in stored files: RFC 3339 in UTC with whole seconds and "Z"
// ("2026-01-31T08:05:09Z"). Reading also takes a numeric offset, never fractions.
class IsoDate {
public:
    static QString format(const QDateTime& when);
    static std::optional<QDateTime> parse(QStringView text);
    // The current time truncated to whole seconds, so that what is written reads back equal.
    static QDateTime nowUtc();
};

} // namespace qm
