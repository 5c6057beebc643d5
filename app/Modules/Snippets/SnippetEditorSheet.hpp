#pragma once

#include "app/App/LimitedPlainTextEdit.hpp"
#include "app/App/SheetDialog.hpp"
#include "core/Storage/TextSnippet.hpp"

#include <functional>

class QAbstractButton;
class QLineEdit;
class QPlainTextEdit;

namespace qm {

class LocalizationManager;

class QuietButton;
class QuietLabel;
class SnippetMatcher;
class SoftWarningToastManager;

// The dialog in which one snippet is written: title, trigger and expansion template
// (with buttons that append the tokens) over a live preview of the expanded text. It
// stores nothing: Save hands the trimmed draft to its owner, who closes it once stored (an
// owner that could not store it says so and leaves the sheet open).
class SnippetEditorSheet final : public SheetDialog {
    Q_OBJECT
public:
    // The preview lays out no more than this start of the expanded text, then "…": more
    // than its four lines hold of the narrowest letters, and no more, as each character no
    // font has (a control character) costs Qt a search through the fonts.
    static constexpr qsizetype previewLength = 600;

    // `toast` says when a field's limit leaves typed or pasted text out.
    SnippetEditorSheet(const TextSnippet& draft, SnippetMatcher& matcher, bool isNew,
                       std::function<bool(const TextSnippet&)> onSave, std::function<void()> onCancel,
                       SoftWarningToastManager& toast, const LocalizationManager& texts, QWidget* parent = nullptr);

    const TextSnippet& draft() const { return draft_; }
    // Title and trigger not blank, expansion not empty (blanks count).
    static bool canSave(const TextSnippet& draft);
    // The draft as saved: title and trigger trimmed, the expansion as typed.
    static TextSnippet saved(const TextSnippet& draft);

    // --- parts, for tests
    QString heading() const;
    QLineEdit* titleField() const { return title_; }
    QLineEdit* triggerField() const { return trigger_; }
    LimitedPlainTextEdit* expansionEditor() const { return expansion_; }
    QAbstractButton* tokenButton(int index) const; // {{date}}, {{time}}, {{clipboard}}
    QAbstractButton* saveButton() const;
    QAbstractButton* cancelButton() const;
    QString previewText() const;

    // The preview reads the clipboard provider again (its text changed).
    void refreshPreview();

protected:
    void reject() override;

private:
    void appendToken(const QString& token);
    void draftChanged();

    TextSnippet draft_;
    SnippetMatcher& matcher_;
    std::function<bool(const TextSnippet&)> onSave_;
    std::function<void()> onCancel_;
    QuietLabel* heading_ = nullptr;
    QLineEdit* title_ = nullptr;
    QLineEdit* trigger_ = nullptr;
    LimitedPlainTextEdit* expansion_ = nullptr;
    QList<QuietButton*> tokens_;
    QuietLabel* preview_ = nullptr;
    QuietButton* save_ = nullptr;
    QuietButton* cancel_ = nullptr;
    bool finished_ = false;
};

} // namespace qm
