#include "app/App/PiecedPlainTextEdit.hpp"

#include "app/App/TextPieces.hpp"

#include <QAbstractTextDocumentLayout>
#include <QKeyEvent>
#include <QMimeData>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTextBlock>

#include <algorithm>
#include <cstdlib>

namespace qm {

namespace {

bool movesOneCharacter(const QKeyEvent* event)
{
    return event->matches(QKeySequence::MoveToNextChar) || event->matches(QKeySequence::MoveToPreviousChar)
        || event->matches(QKeySequence::SelectNextChar) || event->matches(QKeySequence::SelectPreviousChar);
}

} // namespace

PiecedPlainTextEdit::PiecedPlainTextEdit(QWidget* parent) : QPlainTextEdit(parent)
{
    // Connected first: the range is caught up before anyone else hears of the text, and
    // before Qt brings the cursor into view after an undo, a redo or a key.
    connect(this, &QPlainTextEdit::textChanged, this, &PiecedPlainTextEdit::textHasChanged);
}

QString PiecedPlainTextEdit::text() const { return TextPieces::text(*document()); }

void PiecedPlainTextEdit::setText(const QString& text)
{
    QList<int> continuingStarts;
    const QString blocks = TextPieces::blocksOf(text, continuingStarts);
    {
        // Listeners hear of the text once it is whole, marks and all.
        const QSignalBlocker quiet(this);
        setPlainText(blocks);
        TextPieces::markContinuing(*document(), continuingStarts);
    }
    emit textChanged();
}

void PiecedPlainTextEdit::insertText(const QString& text)
{
    QTextCursor cursor = textCursor();
    TextPieces::insert(cursor, text);
    setTextCursor(cursor);
    ensureCursorVisible();
}

qsizetype PiecedPlainTextEdit::textLength() const
{
    const int end = document()->characterCount() - 1;
    return end - TextPieces::joinsBetween(*document(), 0, end);
}

qsizetype PiecedPlainTextEdit::selectedLength() const
{
    const QTextCursor cursor = textCursor();
    return cursor.selectionEnd() - cursor.selectionStart()
        - TextPieces::joinsBetween(*document(), cursor.selectionStart(), cursor.selectionEnd());
}

QMimeData* PiecedPlainTextEdit::createMimeDataFromSelection() const
{
    const QTextCursor cursor = textCursor();
    auto* data = new QMimeData;
    data->setText(TextPieces::text(*document(), cursor.selectionStart(), cursor.selectionEnd()));
    return data;
}

void PiecedPlainTextEdit::insertFromMimeData(const QMimeData* source)
{
    if (!source || !source->hasText()) {
        QPlainTextEdit::insertFromMimeData(source);
        return;
    }
    insertText(source->text());
}

void PiecedPlainTextEdit::keyPressEvent(QKeyEvent* event)
{
    // Qt's new block would copy the mark of a continuing piece.
    if (!isReadOnly() && event->matches(QKeySequence::InsertParagraphSeparator)) {
        insertText(QStringLiteral("\n"));
        event->accept();
        return;
    }
    if (event->matches(QKeySequence::Undo) || event->matches(QKeySequence::Redo)) {
        QPlainTextEdit::keyPressEvent(event); // every step it goes back to was tidy
        return;
    }
    stepOverJoin(event);
    const int before = textCursor().position();
    editTidily([this, event] { QPlainTextEdit::keyPressEvent(event); });
    if (movesOneCharacter(event) && movedOnlyOverJoin(before))
        QPlainTextEdit::keyPressEvent(event);
}

void PiecedPlainTextEdit::inputMethodEvent(QInputMethodEvent* event)
{
    const QString commit = event->commitString();
    const bool plainCommit = commit.size() <= TextPieces::pieceLength
        && std::none_of(commit.cbegin(), commit.cend(), [](QChar c) {
               return c == u'\n' || c == u'\r' || c == QChar::ParagraphSeparator;
           });
    if (isReadOnly() || plainCommit || event->replacementLength() != 0 || event->replacementStart() != 0) {
        editTidily([this, event] { QPlainTextEdit::inputMethodEvent(event); });
        return;
    }
    // A long or many-line commit goes in as a paste does; the composition stays with Qt.
    insertText(commit);
    QInputMethodEvent composing(event->preeditString(), event->attributes());
    QPlainTextEdit::inputMethodEvent(&composing);
}

void PiecedPlainTextEdit::textHasChanged()
{
    ++textChanges_;
    catchUpScrollRange();
}

void PiecedPlainTextEdit::catchUpScrollRange()
{
    // Qt sets the scroll range as an edit ends, counting a block not laid out yet as one
    // line, then lays out the pieces in view with its size signal held back: the range
    // leaves out their lines, dozens a piece, and scrolling to the cursor stops short. In
    // step, the range and its page, the last screen, add up to the document's lines.
    const QScrollBar* bar = verticalScrollBar();
    if (!isVisible() || centerOnScroll() || bar->maximum() + bar->pageStep() == document()->lineCount())
        return;
    QAbstractTextDocumentLayout* layout = document()->documentLayout();
    emit layout->documentSizeChanged(layout->documentSize());
}

void PiecedPlainTextEdit::stepOverJoin(QKeyEvent* event)
{
    QTextCursor cursor = textCursor();
    if (isReadOnly() || cursor.hasSelection())
        return;
    const bool backward = (event->key() == Qt::Key_Backspace && !(event->modifiers() & ~Qt::ShiftModifier))
        || event->matches(QKeySequence::DeleteStartOfWord);
    const bool forward = event->matches(QKeySequence::Delete) || event->matches(QKeySequence::DeleteEndOfWord);
    const int start = cursor.position();
    if (backward) {
        while (cursor.atBlockStart() && TextPieces::continuesLine(cursor.block()))
            cursor.setPosition(cursor.position() - 1);
    } else if (forward) {
        while (cursor.atBlockEnd() && TextPieces::continuesLine(cursor.block().next()))
            cursor.setPosition(cursor.position() + 1);
    }
    if (cursor.position() != start)
        setTextCursor(cursor);
}

bool PiecedPlainTextEdit::movedOnlyOverJoin(int from) const
{
    const int to = textCursor().position();
    if (std::abs(to - from) != 1)
        return false;
    const QTextBlock later = document()->findBlock(std::max(from, to));
    return later.position() == std::max(from, to) && TextPieces::continuesLine(later);
}

bool PiecedPlainTextEdit::editsNearPieces() const
{
    const QTextCursor cursor = textCursor();
    for (const int end : {cursor.selectionStart(), cursor.selectionEnd()}) {
        const QTextBlock block = document()->findBlock(end);
        // A key or a composed text adds a few characters at most.
        if (block.length() > TextPieces::pieceLength - 32 || TextPieces::continuesLine(block)
            || TextPieces::continuesLine(block.next()))
            return true;
    }
    return false;
}

void PiecedPlainTextEdit::editTidily(const std::function<void()>& edit)
{
    // Far from pieces Qt's own undo steps stay, which make a run of typed keys one.
    if (isReadOnly() || !editsNearPieces()) {
        edit();
        return;
    }
    const quint64 changes = textChanges_;
    QTextCursor step = textCursor();
    step.beginEditBlock();
    edit();
    {
        // The text stays the same: nobody needs to hear of it.
        const QSignalBlocker quiet(this);
        TextPieces::tidyAround(textCursor());
    }
    step.endEditBlock();
    // Qt brought the cursor into view while the edit block still held its layout back.
    if (textChanges_ != changes)
        ensureCursorVisible();
}

} // namespace qm
