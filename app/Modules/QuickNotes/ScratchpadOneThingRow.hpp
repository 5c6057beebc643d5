#pragma once

#include <QWidget>

class QLineEdit;

namespace qm {

class PlainSymbolButton;
class QuickNotesModuleRuntime;
class QuietButton;
class QuietLabel;

// The One Thing at the foot of the scratchpad: its completion circle, its text (a click
// starts editing) or, while editing, a field and "Save". Only Return and Save store.
class ScratchpadOneThingRow final : public QWidget {
    Q_OBJECT

public:
    // The runtime outlives the row.
    explicit ScratchpadOneThingRow(QuickNotesModuleRuntime& runtime, QWidget* parent = nullptr);

    bool isEditing() const { return editing_; }
    QString draft() const;

    PlainSymbolButton* completionButton() const { return completion_; }
    QWidget* display() const { return display_; }
    QuietLabel* textLabel() const { return text_; }
    QLineEdit* field() const { return field_; }
    QuietButton* saveButton() const { return save_; }

    // The field takes the stored text and the keyboard focus.
    void beginEditing();
    void commitEditing();
    // Back to the stored text, the draft dropped.
    void endEditing();

    bool eventFilter(QObject* watched, QEvent* event) override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void applyTexts();
    void refresh();

    QuickNotesModuleRuntime& runtime_;
    bool editing_ = false;
    PlainSymbolButton* completion_;
    QWidget* display_;
    QuietLabel* label_;
    QuietLabel* text_;
    QLineEdit* field_;
    QuietButton* save_;
};

} // namespace qm
