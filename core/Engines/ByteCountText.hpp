#pragma once

#include <QString>
#include <cstdint>

namespace qm::ByteCountText {

// A size in bytes as desktops on Linux write file sizes, in decimal units: "0 bytes",
// "1 byte", "999 bytes", then one decimal place from "1.0 kB" through MB, GB, TB, PB and
// EB (rounded half away from zero, carried into the next unit at 1000). Negative sizes
// read as 0.
QString fileSize(std::int64_t bytes);

} // namespace qm::ByteCountText
