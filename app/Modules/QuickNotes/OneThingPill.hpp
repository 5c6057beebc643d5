#pragma once

#include "app/UI/DesignSystem/QuietCard.hpp"

class QLineEdit;

namespace qm {

class LocalizationManager;
class QuickNotesModuleRuntime;
class PlainSymbolButton;
class QuietLabel;

// The single focus item: a completion circle, the text (or, while editing, a field), and
// an edit button. The only ways out of editing store the draft.
class OneThingPill final : public QuietCard {
    Q_OBJECT

public:
    // Both outlive the pill.
    OneThingPill(QuickNotesModuleRuntime& runtime, LocalizationManager& texts, QWidget* parent = nullptr);

    bool isEditing() const { return editing_; }
    QString draft() const;
    // Each showing of the popover: the draft becomes the stored text; editing stays.
    void resetDraft();

    PlainSymbolButton* completionButton() const { return completion_; }
    PlainSymbolButton* editButton() const { return edit_; }
    QLineEdit* field() const { return field_; }
    QuietLabel* textLabel() const { return text_; }

    // Clicking the text or the pencil.
    void beginEditing();
    // Return in the field or the return button.
    void commitEditing();

    bool eventFilter(QObject* watched, QEvent* event) override;

protected:
    // Each showing of the control centre puts the stored text back into the draft.
    void showEvent(QShowEvent* event) override;

private:
    void refresh();
    void applyTexts();

    QuickNotesModuleRuntime& runtime_;
    LocalizationManager& texts_;
    bool editing_ = false;
    PlainSymbolButton* completion_;
    QuietLabel* text_;
    QLineEdit* field_;
    PlainSymbolButton* edit_;
};

} // namespace qm
