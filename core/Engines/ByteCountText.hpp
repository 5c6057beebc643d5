#pragma once

#include <QString>
#include <cstdint>

namespace qm {
class LocalizationManager;
}

namespace qm::ByteCountText {

// A size in bytes as desktops on Linux write file sizes, in decimal units: "0 bytes",
// "1 byte", "999 bytes", then one decimal place from "1.0 kB" through MB, GB, TB, PB and
// EB (rounded half away from zero, carried into the next unit at 1000), in the UI
// language ("1,5 Mo"). Negative sizes read as 0.
QString fileSize(std::int64_t bytes, const LocalizationManager& texts);

} // namespace qm::ByteCountText
