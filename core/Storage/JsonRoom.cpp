#include "core/Storage/JsonRoom.hpp"

#include "core/Storage/JsonReader.hpp"

#include <string>

namespace qm {

void JsonRoom::take(qint64 count, qint64 leastBytes, const char* key)
{
    // Compared by division: a count near the limits of the type cannot overflow.
    if (count > 0 && (leastBytes > 0 && count > left_ / leastBytes))
        throw JsonDecodeError("The entries of key \"" + std::string(key) + "\" hold more than their file can");
    left_ -= count * leastBytes;
}

} // namespace qm
