#include "core/Storage/TextLimits.hpp"

#include <QTextBoundaryFinder>

#include <algorithm>

namespace qm::TextLimits {

qsizetype fittingLength(QStringView text, qsizetype room)
{
    if (room <= 0)
        return 0;
    if (text.size() <= room)
        return text.size();
    // Whether a character ends at `room` depends only on what comes before it and the code
    // point at it (up to two units): the rest of a long paste need not be read.
    const QStringView head = text.first(std::min(text.size(), room + 2));
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, head.data(), head.size());
    finder.setPosition(room);
    if (finder.isAtBoundary())
        return room;
    return std::max<qsizetype>(0, finder.toPreviousBoundary());
}

qsizetype cuttingLength(QStringView text, qsizetype room)
{
    const qsizetype fits = fittingLength(text, room);
    if (fits > 0 || room <= 0 || text.isEmpty())
        return fits;
    return text[room - 1].isHighSurrogate() ? room - 1 : room;
}

} // namespace qm::TextLimits
