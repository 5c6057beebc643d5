/*
 * Yields the tick at which a process started, which together with its pid tells it from a later
 * process given the same number. readProcessStartTime fetches the stat line, and
 * parseProcessStartTime, which touches no file, picks the number out of it.
 */
#include "platform/ProcessStartTime.hpp"

#include <QByteArray>
#include <QFile>
#include <charconv>

namespace qm {

std::optional<std::uint64_t> parseProcessStartTime(QByteArrayView statLine)
{
    const qsizetype close = statLine.lastIndexOf(')');
    if (close < 0) {
        return std::nullopt;
    }
    // After ") " come fields 3, 4, ...; field 22 is the twentieth of them.
    constexpr int wanted = 22 - 3;
    qsizetype at = close + 1;
    // Starts at -1 so that the first token after ')' gets index 0, which is field 3; index 19 is
    // then field 22.
    int field = -1;
    while (at < statLine.size()) {
        while (at < statLine.size() && statLine[at] == ' ') {
            ++at;
        }
        if (at >= statLine.size()) {
            break;
        }
        qsizetype end = at;
        while (end < statLine.size() && statLine[end] != ' ' && statLine[end] != '\n') {
            ++end;
        }
        if (++field == wanted) {
            std::uint64_t value = 0;
            const char* first = statLine.data() + at;
            const char* last = statLine.data() + end;
            const auto [ptr, ec] = std::from_chars(first, last, value);
            // The token must be a number to its last character: "12x" stops at the x and is
            // refused, as is a value beyond 64 bits.
            if (ec != std::errc() || ptr != last) {
                return std::nullopt;
            }
            return value;
        }
        at = end;
        if (at < statLine.size() && statLine[at] == '\n') {
            break;
        }
    }
    return std::nullopt;
}

std::optional<std::uint64_t> readProcessStartTime(qint64 pid)
{
    if (pid <= 0) {
        return std::nullopt;
    }
    QFile file(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!file.open(QIODevice::ReadOnly)) {
        return std::nullopt;
    }
    // An empty read holds no ')' and so gives nullopt too.
    return parseProcessStartTime(file.readAll());
}

} // namespace qm
