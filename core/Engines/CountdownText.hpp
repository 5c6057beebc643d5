#pragma once

#include <QString>
#include <cstdint>

namespace qm::CountdownText {

// A countdown as "mm:ss" below an hour, else "h:mm:ss"; a negative count shows as "00:00".
QString format(std::int64_t seconds);

} // namespace qm::CountdownText
