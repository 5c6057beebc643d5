#pragma once

#include <QFont>
#include <QStringList>
#include <QTextLayout>

namespace qm::test {

// The lines Qt's own text layout breaks a text into at a width, as a word-wrapping QLabel
// shows it: between words, a word wider than the line left whole, and a line feed ending
// a line (the layout itself takes it for a space).
inline QStringList qtWrappedLines(const QString& text, const QFont& font, qreal width)
{
    QStringList lines;
    QString laidOut = text;
    laidOut.replace(QLatin1Char('\n'), QChar::LineSeparator);
    QTextLayout layout(laidOut, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WordWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        lines << text.mid(line.textStart(), line.textLength()).trimmed();
    }
    layout.endLayout();
    return lines;
}

} // namespace qm::test
