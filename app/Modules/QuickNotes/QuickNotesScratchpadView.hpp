#pragma once

#include "app/App/LimitedPlainTextEdit.hpp"
#include "app/Modules/QuickNotes/TextStats.hpp"

#include <QList>
#include <QString>
#include <QWidget>
#include <cstdint>

class QShortcut;
class QStackedLayout;

namespace qm {

class LocalizationManager;
class MarkdownPreviewContent;
class NoteDotButton;
class QuickNotesModuleRuntime;
class QuickNotesStore;
class QuietButton;
class QuietLabel;
struct QuickNotePage;
class ScratchpadOneThingRow;

// The scratchpad panel's content: the page dots (Ctrl+1 … Ctrl+7), the preview toggle,
// Copy All and Close; the selected page's editor or Markdown preview; the One Thing row
// and the page's title with its word and character counts. Every keystroke goes to the
// store under the dot selected when it was typed. One view serves every opening: the page
// it shows is neither read into the editor nor counted again while its text stays the same.
class QuickNotesScratchpadView final : public QWidget {
    Q_OBJECT

public:
    // The runtime outlives the view.
    explicit QuickNotesScratchpadView(QuickNotesModuleRuntime& runtime, QWidget* parent = nullptr);

    // --- parts, for tests
    const QList<NoteDotButton*>& dots() const { return dots_; }
    QuietButton* previewToggle() const { return previewToggle_; }
    QuietButton* copyAllButton() const { return copyAll_; }
    QuietButton* closeButton() const { return close_; }
    LimitedPlainTextEdit* editor() const { return editor_; }
    MarkdownPreviewContent* preview() const { return preview_; }
    ScratchpadOneThingRow* oneThingRow() const { return oneThing_; }
    QuietLabel* titleLabel() const { return title_; }
    QuietLabel* statsLabel() const { return stats_; }
    bool showsPreview() const;
    // The editor's text as stored: line breaks as "\n", everything else as typed.
    QString editorText() const;

    // "12 words · 64 chars"
    static QString statsText(const TextStats& stats, const LocalizationManager& texts);

    // The panel closed: what only this opening needed goes (the undo steps, a preview no
    // longer shown, a One Thing being edited); the page stays for the next opening.
    void closed();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void applyTexts();
    QWidget* buildHeader();
    QWidget* buildContent();
    QWidget* buildFooter();
    void rebuildDots();
    void refreshPage();
    // The editor takes the page's text, unless it holds it already.
    void showPage(const QuickNotePage& page);
    void refreshMode();
    void refreshPlaceholder();
    void editorChanged();
    void selectDot(std::int64_t dot);

    QuickNotesModuleRuntime& runtime_;
    QuickNotesStore& store_;
    QList<NoteDotButton*> dots_;
    QList<std::int64_t> dotIndexes_;
    QList<QShortcut*> shortcuts_;
    QWidget* dotRow_ = nullptr;
    QuietButton* previewToggle_ = nullptr;
    QuietButton* copyAll_ = nullptr;
    QuietButton* close_ = nullptr;
    QStackedLayout* content_ = nullptr;
    LimitedPlainTextEdit* editor_ = nullptr;
    MarkdownPreviewContent* preview_ = nullptr;
    ScratchpadOneThingRow* oneThing_ = nullptr;
    QuietLabel* title_ = nullptr;
    QuietLabel* stats_ = nullptr;
    // What the editor holds (the store's copy of it): a page of the same text is not
    // given to it again.
    QString shownText_;
    // Set while the editor's own change travels through the store and back.
    bool fromEditor_ = false;
    // Set while the editor is given the store's text.
    bool fillingEditor_ = false;
};

} // namespace qm
