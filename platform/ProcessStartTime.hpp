#pragma once

#include <QByteArrayView>
#include <QtGlobal>
#include <cstdint>
#include <optional>

namespace qm {

// Field 22 (start time in clock ticks after boot) of a /proc/<pid>/stat line. The
// command name in parentheses may itself hold spaces and parentheses, so fields are
// counted from the last ')'.
std::optional<std::uint64_t> parseProcessStartTime(QByteArrayView statLine);

// Reads /proc/<pid>/stat; nullopt when the process does not exist.
std::optional<std::uint64_t> readProcessStartTime(qint64 pid);

} // namespace qm
