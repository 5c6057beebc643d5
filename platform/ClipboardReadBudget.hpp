#pragma once

#include <QtGlobal>
#include <algorithm>
#include <cstdint>

namespace qm {

// The data one read of a selection may keep, type after type in the order asked for: no
// type above `perType`, and no more than `total` in all. A type too large for what the
// total leaves ends the read (whatever follows would be asked for in vain or for little);
// a type only above its own limit is left out and the read goes on. A value.
class ClipboardReadBudget {
public:
    ClipboardReadBudget(qsizetype perType, qsizetype total) : perType_(perType), left_(total) { }

    enum class Fit : std::uint8_t {
        kept,
        leftOut,
        endsRead,
    };

    // The most the next type's data may have.
    qsizetype limit() const { return std::min(perType_, left_); }
    // The next type's data of `size` bytes: kept (and counted), or not.
    Fit take(qsizetype size)
    {
        if (size > limit()) {
            return overLimit();
        }
        left_ -= size;
        return Fit::kept;
    }
    // The next type's data went past limit().
    Fit overLimit() const { return left_ < perType_ ? Fit::endsRead : Fit::leftOut; }

private:
    qsizetype perType_;
    qsizetype left_;
};

} // namespace qm
