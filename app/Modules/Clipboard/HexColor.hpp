#pragma once

#include <QColor>
#include <QString>
#include <optional>

namespace qm {

// A history entry's colour text as a colour: white space trimmed, every "#" removed, then
// exactly 6 (RRGGBB) or 8 (RRGGBBAA) hexadecimal digits, an optional leading "+" aside.
// Nothing for any other text: no "0x", no inner spaces, no other length.
std::optional<QColor> qColorFromHex(const QString& text);

} // namespace qm
