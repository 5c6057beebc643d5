#pragma once

#include "app/App/CommandPaletteItem.hpp"

#include <QList>
#include <QStringList>

namespace qm::test {

// The ids of palette rows, in order.
inline QStringList ids(const QList<CommandPaletteItem>& rows)
{
    QStringList result;
    for (const CommandPaletteItem& row : rows)
        result << row.id;
    return result;
}

} // namespace qm::test
