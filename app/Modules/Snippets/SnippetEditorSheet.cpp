/*
 * Builds the dialog that edits a snippet and works on its own copy, draft_, until the owner
 * accepts it. Edits in the three fields go into draft_ and then through draftChanged(), which
 * decides whether Save is enabled and redraws the preview. Save hands a trimmed copy to onSave_,
 * whose answer sets finished_; each way of cancelling goes through reject(), which calls onCancel_
 * unless finished_ is already set. The fields are filled before their signals are connected, and a
 * last draftChanged() sets the starting state.
 */
#include "app/Modules/Snippets/SnippetEditorSheet.hpp"

#include "app/App/LimitedPlainTextEdit.hpp"
#include "app/App/TextEntryLimit.hpp"
#include "app/Modules/Snippets/SnippetTexts.hpp"
#include "app/UI/DesignSystem/QuietAppearance.hpp"
#include "app/UI/DesignSystem/QuietButton.hpp"
#include "app/UI/DesignSystem/QuietCard.hpp"
#include "app/UI/DesignSystem/QuietLabel.hpp"
#include "app/UI/DesignSystem/QuietPalette.hpp"
#include "core/I18n/LocalizationManager.hpp"
#include "core/Storage/TextLimits.hpp"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace qm {

namespace {

// Each text is both the button's caption and what it inserts; the order here is the index
// tokenButton() takes, so 0 is {{date}}.
const QStringList tokenTexts = {QStringLiteral("{{date}}"), QStringLiteral("{{time}}"),
                                QStringLiteral("{{clipboard}}")};

constexpr int sheetWidth = 460;
constexpr int sheetMargin = 20;
constexpr int cardPadding = 10;
// The preview wraps within the sheet and ends in an ellipsis after this many lines, so
// no text makes the sheet grow.
constexpr int previewLines = 4;

QuietLabel* fieldLabel(const QString& text, QWidget* parent)
{
    return new QuietLabel(text, 11.5, QFont::Medium, &QuietAppearance::secondary, parent);
}

QVBoxLayout* group(QWidget* label, QWidget* field)
{
    auto* box = new QVBoxLayout();
    box->setSpacing(4);
    box->addWidget(label);
    box->addWidget(field);
    return box;
}

} // namespace

// The draft is copied, so edits reach the owner only through onSave. isNew chooses the heading and
// nothing else.
SnippetEditorSheet::SnippetEditorSheet(const TextSnippet& draft, SnippetMatcher& matcher, bool isNew,
                                       std::function<bool(const TextSnippet&)> onSave, std::function<void()> onCancel,
                                       SoftWarningToastManager& toast, const LocalizationManager& texts,
                                       QWidget* parent)
    : SheetDialog(parent), draft_(draft), matcher_(matcher), onSave_(std::move(onSave)), onCancel_(std::move(onCancel))
{
    const auto text = [&texts](const char* key) { return texts.string(QString::fromLatin1(key)); };
    const QString headingText = text(isNew ? "module.snippets.editor.new" : "module.snippets.editor.edit");
    setWindowTitle(headingText);
    setWindowModality(Qt::WindowModal);
    setFixedWidth(sheetWidth);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(sheetMargin, sheetMargin, sheetMargin, sheetMargin);
    column->setSpacing(14);
    // Keeps the dialog at its layout's size hint, so its height follows the preview as lines come
    // and go and the user cannot resize it.
    column->setSizeConstraint(QLayout::SetFixedSize);
    heading_ = new QuietLabel(headingText, 16, QFont::DemiBold, &QuietAppearance::primary, this);
    column->addWidget(heading_);

    auto* form = new QVBoxLayout();
    form->setSpacing(10);
    title_ = new QLineEdit(draft_.title, this);
    title_->setPlaceholderText(text("module.snippets.editor.title_placeholder"));
    TextEntryLimit::apply(*title_, TextLimits::name, toast);
    form->addLayout(group(fieldLabel(text("module.snippets.editor.title"), this), title_));
    trigger_ = new QLineEdit(draft_.trigger, this);
    trigger_->setPlaceholderText(text("module.snippets.editor.trigger_placeholder"));
    TextEntryLimit::apply(*trigger_, TextLimits::trigger, toast);
    form->addLayout(group(fieldLabel(text("module.snippets.editor.trigger"), this), trigger_));

    auto* expansionHeader = new QHBoxLayout();
    expansionHeader->addWidget(fieldLabel(text("module.snippets.editor.expansion"), this));
    expansionHeader->addStretch(1);
    auto* tokenRow = new QHBoxLayout();
    tokenRow->setSpacing(6);
    for (const QString& token : tokenTexts) {
        auto* button = new QuietButton(QuietButtonStyle::Variant::subtle, token, this);
        button->setLabelFont(QuietAppearance::font(10.5));
        // The token is captured by value, as the loop's reference would not outlive the loop's
        // pass.
        connect(button, &QAbstractButton::clicked, this, [this, token] { appendToken(token); });
        tokenRow->addWidget(button);
        tokens_ << button;
    }
    expansionHeader->addLayout(tokenRow);
    expansion_ = new LimitedPlainTextEdit(TextLimits::longText, toast, this);
    expansion_->setText(draft_.expansion);
    expansion_->setFont(QuietAppearance::font(12.5));
    expansion_->setFixedHeight(96);
    // Tab moves on to the next control instead of typing a tab character into the expansion.
    expansion_->setTabChangesFocus(true);
    expansion_->setStyleSheet(QStringLiteral("QPlainTextEdit { border: 1px solid rgba(127,127,127,0.35); "
                                             "border-radius: 6px; padding: 6px; }"));
    auto* expansionGroup = new QVBoxLayout();
    expansionGroup->setSpacing(4);
    expansionGroup->addLayout(expansionHeader);
    expansionGroup->addWidget(expansion_);
    form->addLayout(expansionGroup);

    // As wide as the sheet's content: the sheet keeps its width whatever the preview holds.
    auto* card = new QuietCard(cardPadding, 8, this);
    // 460 - 2 * 20 = 420 pixels, the width between the sheet's margins.
    card->setFixedWidth(sheetWidth - 2 * sheetMargin);
    auto* cardColumn = card->vertical(4);
    cardColumn->addWidget(new QuietLabel(text("module.snippets.editor.preview"), 10.5, QFont::DemiBold,
                                         &QuietAppearance::secondary, card));
    preview_ = new QuietLabel(QString(), 12, QFont::Normal, &QuietAppearance::primary, card);
    preview_->setWordWrap(true, previewLines);
    preview_->setOwnDirection(true);
    // The card's padding comes off as well: 460 - 40 - 20 = 400 pixels for the text.
    preview_->setMaximumTextWidth(sheetWidth - 2 * sheetMargin - 2 * cardPadding);
    cardColumn->addWidget(preview_);
    form->addWidget(card);
    column->addLayout(form);

    auto* buttons = new QHBoxLayout();
    buttons->addStretch(1);
    cancel_ = new QuietButton(QuietButtonStyle::Variant::secondary, text("module.snippets.editor.cancel"), this);
    save_ = new QuietButton(QuietButtonStyle::Variant::primary, text("module.snippets.editor.save"), this);
    buttons->addWidget(cancel_);
    buttons->addWidget(save_);
    column->addLayout(buttons);

    // textEdited reports the user's edits only, not text set by code, so code that calls setText()
    // on this field or the trigger must update draft_ itself.
    connect(title_, &QLineEdit::textEdited, this, [this](const QString& text) {
        draft_.title = text;
        draftChanged();
    });
    connect(trigger_, &QLineEdit::textEdited, this, [this](const QString& text) {
        draft_.trigger = text;
        draftChanged();
    });
    // textChanged also fires for changes made by code, which is how a token put in by
    // appendToken() reaches draft_. Connected before the setText() above, it would run
    // draftChanged() while save_ and preview_ do not exist yet.
    connect(expansion_, &QPlainTextEdit::textChanged, this, [this] {
        draft_.expansion = expansion_->text();
        draftChanged();
    });
    connect(cancel_, &QAbstractButton::clicked, this, &SnippetEditorSheet::reject);
    // The draft is tested again before it is handed over. When onSave_ returns true, finished_ is
    // set, so a later reject() closes the sheet without reporting a cancel; when it returns false,
    // the user can go on editing or cancel as before.
    connect(save_, &QAbstractButton::clicked, this, [this] {
        // An owner that could not store it keeps the sheet open.
        if (canSave(draft_) && onSave_) {
            finished_ = onSave_(saved(draft_));
        }
    });
    // The connections above react to later changes only, so Save and the preview get their first
    // state here.
    draftChanged();
}

// Title and trigger need a character that is not white space, but the expansion only has to be
// non-empty: a single space or line break is a valid expansion.
bool SnippetEditorSheet::canSave(const TextSnippet& draft)
{
    return !draft.title.trimmed().isEmpty() && !draft.trigger.trimmed().isEmpty() && !draft.expansion.isEmpty();
}

// Trims title and trigger, so " ;sig " is stored as ";sig", and leaves the expansion untouched,
// since its outer spaces and line breaks are part of what gets inserted. Working on a copy leaves
// draft_ matching the fields if the owner cannot store it.
TextSnippet SnippetEditorSheet::saved(const TextSnippet& draft)
{
    TextSnippet snippet = draft;
    snippet.title = draft.title.trimmed();
    snippet.trigger = draft.trigger.trimmed();
    return snippet;
}

QString SnippetEditorSheet::heading() const { return heading_->text(); }

// An index outside the list gives null, the default of QList::value().
QAbstractButton* SnippetEditorSheet::tokenButton(int index) const { return tokens_.value(index); }

QAbstractButton* SnippetEditorSheet::saveButton() const { return save_; }

QAbstractButton* SnippetEditorSheet::cancelButton() const { return cancel_; }

QString SnippetEditorSheet::previewText() const { return preview_->text(); }

void SnippetEditorSheet::refreshPreview()
{
    // Only the start is ever shown; each line break starts a line of the preview.
    QString shown = SnippetTexts::head(matcher_, draft_.expansion, previewLength);
    // Done on the preview's copy only; draft_.expansion keeps its line feeds.
    shown.replace(u'\n', QChar::LineSeparator);
    preview_->setText(shown);
}

void SnippetEditorSheet::appendToken(const QString& token)
{
    // At the end, whatever the caret.
    expansion_->moveCursor(QTextCursor::End);
    // Goes through the field's length limit like typed text; draft_ and the preview follow through
    // textChanged.
    expansion_->insertWithinLimit(token);
}

// Has to run after each change to draft_: it is the one place where the Save button and the
// preview catch up with it.
void SnippetEditorSheet::draftChanged()
{
    save_->setEnabled(canSave(draft_));
    refreshPreview();
}

void SnippetEditorSheet::reject()
{
    // Cancel, Escape or the window's close button: nothing is stored.
    if (!finished_) {
        // Set before the callback, so that a reject() arriving from within onCancel_ does not call
        // it a second time.
        finished_ = true;
        if (onCancel_) {
            onCancel_();
        }
    }
    // Runs even when finished_ was already set, so the dialog still closes after a successful
    // save.
    QDialog::reject();
}

} // namespace qm
