#pragma once

#include "app/App/SoftWarningToastManager.hpp"
#include "app/App/SoftWarningToastPill.hpp"

#include <QFontMetricsF>
#include <QRegularExpression>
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

// The message is shown whole in its pill: every character of it is on one of its lines,
// and none is cut off.
inline bool shownWhole(const QString& message)
{
    const double width =
        SoftWarningToastManager::pillWidth(QFontMetricsF(SoftWarningToastPill::textFont()).horizontalAdvance(message));
    const QStringList lines = SoftWarningToastPill(message, QStringLiteral("exclamationmark.triangle"), true)
                                  .displayedLines(static_cast<int>(width));
    const auto withoutSpaces = [](QString text) { return text.remove(QRegularExpression(QStringLiteral("\\s"))); };
    return withoutSpaces(lines.join(QString())) == withoutSpaces(message);
}

} // namespace qm::test
