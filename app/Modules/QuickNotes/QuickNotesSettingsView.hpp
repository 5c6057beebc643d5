#pragma once

#include <QList>
#include <QString>
#include <QWidget>
#include <cstdint>

class QLineEdit;
class QVBoxLayout;

namespace qm {

class NoteColorDot;
class PlainSymbolButton;
class QuickNotesModuleRuntime;
class QuietButton;
class QuietLabel;

// The quick-notes settings page: the One Thing (set, clear, complete) and one row per
// page (title, word count, open it in the scratchpad, empty it). Titles are stored as
// typed, 0.3 s after the last key; the One Thing field follows every change of the
// stored text, wherever it was made.
class QuickNotesSettingsView final : public QWidget {
    Q_OBJECT

public:
    struct PageRow {
        std::int64_t dot = 0;
        NoteColorDot* color = nullptr;
        QLineEdit* title = nullptr;
        QuietLabel* words = nullptr;
        QuietButton* open = nullptr;
        QuietButton* clear = nullptr;
    };

    // The runtime outlives the view.
    explicit QuickNotesSettingsView(QuickNotesModuleRuntime& runtime, QWidget* parent = nullptr);

    // --- parts, for tests
    QuietButton* openScratchpadButton() const { return openScratchpad_; }
    PlainSymbolButton* completionButton() const { return completion_; }
    QLineEdit* oneThingField() const { return field_; }
    QuietButton* updateButton() const { return update_; }
    QuietButton* clearButton() const { return clear_; }
    const QList<PageRow>& pageRows() const { return rows_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    QWidget* buildOneThingCard();
    QWidget* buildPagesCard();
    void rebuildRows();
    void refreshOneThing();
    void refreshPages();

    QuickNotesModuleRuntime& runtime_;
    QuietButton* openScratchpad_ = nullptr;
    PlainSymbolButton* completion_ = nullptr;
    QLineEdit* field_ = nullptr;
    QuietButton* update_ = nullptr;
    QuietButton* clear_ = nullptr;
    QVBoxLayout* rowsLayout_ = nullptr;
    QList<PageRow> rows_;
    // The stored text the field last took: only a change of it replaces what is typed.
    QString shownText_;
};

} // namespace qm
