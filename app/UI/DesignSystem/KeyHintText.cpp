#include "app/UI/DesignSystem/KeyHintText.hpp"

#include <QStringList>

namespace qm::KeyHintText {

QString breakingBetweenHints(const QString& hints)
{
    const QString separator = QStringLiteral(" · ");
    QStringList parts = hints.split(separator);
    for (QString& part : parts)
        part.replace(QLatin1Char(' '), QChar::Nbsp);
    // The dot stays at the end of its line.
    return parts.join(QChar(QChar::Nbsp) + QStringLiteral("· "));
}

} // namespace qm::KeyHintText
