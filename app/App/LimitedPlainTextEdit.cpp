#include "app/App/LimitedPlainTextEdit.hpp"

#include "app/App/TextEntryLimit.hpp"
#include "core/Storage/TextLimits.hpp"

#include <QKeyEvent>
#include <QMimeData>

namespace qm {

LimitedPlainTextEdit::LimitedPlainTextEdit(qsizetype limit, SoftWarningToastManager& toast, QWidget* parent)
    : PiecedPlainTextEdit(parent), limit_(limit), toast_(toast)
{ }

qsizetype LimitedPlainTextEdit::room(qsizetype wanted) const
{
    // The document counts one separator after its last block. The joins of a long line's
    // pieces are no characters of the text, but counting them walks every block: only a
    // text near the limit needs it.
    const qsizetype blocksLength = document()->characterCount() - 1;
    const QTextCursor cursor = textCursor();
    const qsizetype least = limit_ - (blocksLength - (cursor.selectionEnd() - cursor.selectionStart()));
    if (least >= wanted)
        return least;
    return limit_ - (textLength() - selectedLength());
}

qsizetype LimitedPlainTextEdit::fitting(const QString& text)
{
    const qsizetype fits = TextLimits::fittingLength(text, room(text.size()));
    if (fits < text.size())
        TextEntryLimit::tellCut(toast_, limit_);
    return fits;
}

void LimitedPlainTextEdit::insertWithinLimit(const QString& text)
{
    const qsizetype fits = fitting(text);
    if (fits > 0)
        insertText(text.first(fits));
}

void LimitedPlainTextEdit::insertFromMimeData(const QMimeData* source)
{
    if (!source || !source->hasText()) {
        PiecedPlainTextEdit::insertFromMimeData(source);
        return;
    }
    // Read once: the clipboard's data is fetched again at each read, and a later read may
    // bring what the first (timed out on a busy desktop) did not.
    const QString text = source->text();
    const qsizetype fits = fitting(text);
    if (fits > 0)
        insertText(fits == text.size() ? text : text.first(fits));
}

void LimitedPlainTextEdit::keyPressEvent(QKeyEvent* event)
{
    // What the editor would insert for the key: a line break, or the key's text when it
    // is something to type (not a shortcut, not Tab while Tab moves the focus).
    qsizetype adds = 0;
    if (event->matches(QKeySequence::InsertParagraphSeparator) || event->matches(QKeySequence::InsertLineSeparator)) {
        adds = 1;
    } else if (const QString text = event->text(); !text.isEmpty() && !(event->modifiers() & Qt::ControlModifier)) {
        const QChar first = text.front();
        if (first == u'\t')
            adds = tabChangesFocus() ? 0 : 1;
        else if (first.isPrint() || first.category() == QChar::Other_Format)
            adds = text.size();
    }
    if (adds > 0 && adds > room(adds) && !isReadOnly()) {
        TextEntryLimit::tellCut(toast_, limit_);
        event->accept();
        return;
    }
    PiecedPlainTextEdit::keyPressEvent(event);
}

void LimitedPlainTextEdit::inputMethodEvent(QInputMethodEvent* event)
{
    const QString commit = event->commitString();
    if (commit.isEmpty() || commit.size() <= room(commit.size())) {
        PiecedPlainTextEdit::inputMethodEvent(event);
        return;
    }
    QInputMethodEvent cut(event->preeditString(), event->attributes());
    cut.setCommitString(commit.first(fitting(commit)), event->replacementStart(), event->replacementLength());
    PiecedPlainTextEdit::inputMethodEvent(&cut);
}

} // namespace qm
