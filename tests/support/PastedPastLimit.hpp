#pragma once

// Pasting more than a field may hold, as a user would, for the tests that check each
// field keeps within its stored limit.

#include <QApplication>
#include <QClipboard>
#include <QString>

namespace qm::test {

// Somewhat more than `limit` characters of `letter`: in lines of 80 for a multi-line
// field (a long line is slow to lay out), else on one line.
inline QString pastLimit(qsizetype limit, QChar letter, bool inLines = false)
{
    QString text;
    while (text.size() <= limit + 40)
        text += QString(79, letter) + (inLines ? QChar(u'\n') : letter);
    return text;
}

// Replaces the field's text with a paste of `text` through the clipboard.
template <class Field> void pasteOver(Field* field, const QString& text)
{
    QApplication::clipboard()->setText(text);
    field->selectAll();
    field->paste();
}

} // namespace qm::test
