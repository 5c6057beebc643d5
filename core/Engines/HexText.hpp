#pragma once

#include <QStringView>
#include <cstdint>
#include <optional>

namespace qm {

// Hexadecimal numbers as the standard unsigned scan reads them, without its leniency about
// "0x" and white space: ASCII hex digits after at most one sign, "-" only before a value
// of zero. Nothing for any other text, or for a value beyond 64 bits.
class HexText {
public:
    static std::optional<std::uint64_t> parseUnsigned(QStringView text);
};

} // namespace qm
