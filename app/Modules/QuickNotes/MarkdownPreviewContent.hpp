#pragma once

#include "app/Modules/QuickNotes/MarkdownPreviewDocument.hpp"

#include <QString>
#include <QTimer>
#include <QWidget>

#include <chrono>

class QStackedLayout;
class QTextEdit;

namespace qm {

class QuietEmptyState;

// The scratchpad's read-only preview of one note: the rendered lines in a selectable,
// scrolling text view, or an empty state while the note is blank. The lines of a long note
// follow its start a slice at a time.
class MarkdownPreviewContent final : public QWidget {
    Q_OBJECT

public:
    static constexpr int padding = 16;
    // A long note is laid out a slice at a time, the program answering in between.
    static constexpr std::chrono::milliseconds slice{40};

    explicit MarkdownPreviewContent(QWidget* parent = nullptr);

    QString text() const { return text_; }
    void setText(const QString& text);

    bool showsEmptyState() const;
    // Lines of the note are still being added.
    bool isLayingOut() const { return layingOut_.isActive(); }
    QTextEdit* view() const { return view_; }
    QuietEmptyState* emptyState() const { return empty_; }

protected:
    void changeEvent(QEvent* event) override;

private:
    void render();

    QString text_;
    MarkdownPreviewDocument builder_;
    QTimer layingOut_;
    QStackedLayout* stack_;
    QuietEmptyState* empty_;
    QTextEdit* view_;
};

} // namespace qm
