#pragma once

#include "platform/ClipboardContents.hpp"

#include <QString>
#include <QtGlobal>
#include <algorithm>
#include <cstdint>

namespace qm {

// The data one read of a selection may keep, type after type in the order asked for: no
// type above `perType`, and no more than `total` in all beside the text. The text (a
// plain-text type: readers ask for one) stands apart, so that one format of up to
// `perType` still comes with its text. A type too large for what the total leaves ends
// the read (whatever follows would be asked for in vain or for little); a type only above
// its own limit is left out and the read goes on. A value.
class ClipboardReadBudget {
public:
    ClipboardReadBudget(qsizetype perType, qsizetype total) : perType_(perType), left_(total) { }

    enum class Fit : std::uint8_t {
        kept,
        leftOut,
        endsRead,
    };

    // The most the data of `type`, asked for next, may have.
    qsizetype limit(const QString& type) const { return standsApart(type) ? perType_ : std::min(perType_, left_); }
    // The data of `type`, of `size` bytes: kept (and counted), or not.
    Fit take(const QString& type, qsizetype size)
    {
        if (size > limit(type)) {
            return overLimit(type);
        }
        if (!standsApart(type)) {
            left_ -= size;
        }
        return Fit::kept;
    }
    // The data of `type` went past limit(type).
    Fit overLimit(const QString& type) const
    {
        return !standsApart(type) && left_ < perType_ ? Fit::endsRead : Fit::leftOut;
    }

private:
    static bool standsApart(const QString& type) { return ClipboardContents::isTextTarget(type); }

    qsizetype perType_;
    qsizetype left_;
};

} // namespace qm
