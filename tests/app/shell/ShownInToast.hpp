#pragma once

#include "app/App/SoftWarningToastManager.hpp"
#include "app/App/SoftWarningToastPill.hpp"

#include <QFontMetricsF>
#include <QString>

namespace qm::test {

// What the toast shows of a message, in the pill it gets for it: its lines joined by a space.
inline QString shownInToast(const QString& message)
{
    const double width =
        SoftWarningToastManager::pillWidth(QFontMetricsF(SoftWarningToastPill::textFont()).horizontalAdvance(message));
    return SoftWarningToastPill(message, QStringLiteral("exclamationmark.triangle"), true)
        .displayedLines(static_cast<int>(width))
        .join(u' ');
}

} // namespace qm::test
