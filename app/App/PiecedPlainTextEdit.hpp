#pragma once

#include <QPlainTextEdit>

#include <functional>

namespace qm {

// A plain-text editor or viewer that stays quick with lines of any length: its document
// holds a long line in pieces (`TextPieces`), which show as a wrap does. Its text is
// `text()` and `setText()`, never the document's plain text, which would have a line
// break at each join. Typing, pasting, dropping and copying treat a join as the wrap it
// looks like: no character of its own.
class PiecedPlainTextEdit : public QPlainTextEdit {
    Q_OBJECT

public:
    explicit PiecedPlainTextEdit(QWidget* parent = nullptr);

    QString text() const;
    void setText(const QString& text);
    // Replaces the selection with `text` at the cursor, as a paste does.
    void insertText(const QString& text);

protected:
    QMimeData* createMimeDataFromSelection() const override;
    void insertFromMimeData(const QMimeData* source) override;
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;

    // The text's length, and the selection's, in UTF-16 units.
    qsizetype textLength() const;
    qsizetype selectedLength() const;

private:
    // A key that would remove or step over only a join also takes the character beyond it.
    void stepOverJoin(QKeyEvent* event);
    bool movedOnlyOverJoin(int from) const;
    // Whether an edit at the cursor may lengthen a block past a piece or empty a piece.
    bool editsNearPieces() const;
    void textHasChanged();
    // Brings the scroll range up to the document's lines when it fell behind them.
    void catchUpScrollRange();
    // Runs an edit of Qt's own and, where needed, tidies the pieces after it, the two one
    // undo step.
    void editTidily(const std::function<void()>& edit);

    quint64 textChanges_ = 0; // tells an edit that changed the text from one that did not
};

} // namespace qm
