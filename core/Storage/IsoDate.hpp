#pragma once

#include <QDateTime>
#include <QString>
#include <optional>
#include <string>
#include <string_view>

namespace qm {

// Dates in stored files: RFC 3339 in UTC with whole seconds and "Z"
// ("2026-01-31T08:05:09Z"). Reading also takes a numeric offset, never fractions.
class IsoDate {
public:
    static QString format(const QDateTime& when);
    static std::string formatUtf8(const QDateTime& when); // the same text, without a QString
    static std::optional<QDateTime> parse(QStringView text);
    static std::optional<QDateTime> parse(std::string_view utf8);
    // The current time truncated to whole seconds, so that what is written reads back equal.
    static QDateTime nowUtc();
};

} // namespace qm
