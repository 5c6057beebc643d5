/*
 * Shows the One Thing as a label or, while editing_ is set, as a line edit in the same place. The
 * pill keeps no copy of the item: edits and toggles go to the runtime, whose oneThingChanged
 * signal leads back to refresh(), which redraws from the stored item. Only the draft in the field
 * and editing_ live here, so anything that flips editing_ must call refresh() afterwards.
 */
#include "app/Modules/QuickNotes/OneThingPill.hpp"

#include "app/App/ModuleContext.hpp"
#include "app/App/TextEntryLimit.hpp"
#include "app/Modules/QuickNotes/OneThingCompletion.hpp"
#include "app/Modules/QuickNotes/QuickNotesModuleRuntime.hpp"
#include "app/UI/DesignSystem/PlainSymbolButton.hpp"
#include "app/UI/DesignSystem/QuietAppearance.hpp"
#include "app/UI/DesignSystem/QuietLabel.hpp"
#include "core/I18n/LocalizationManager.hpp"
#include "core/Storage/TextLimits.hpp"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QMouseEvent>
#include <QShowEvent>

namespace qm {

OneThingPill::OneThingPill(QuickNotesModuleRuntime& runtime, LocalizationManager& texts, QWidget* parent)
    : QuietCard(10, 11, parent)
    , runtime_(runtime)
    , texts_(texts)
    , completion_(new PlainSymbolButton(QStringLiteral("circle"), 15, {}, this))
    , text_(new QuietLabel({}, 12.5, QFont::Medium, &QuietAppearance::primary, this))
    , field_(new QLineEdit(this))
    , edit_(new PlainSymbolButton(QStringLiteral("pencil"), 11, &QuietAppearance::secondary, this))
{
    text_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // Up to three lines, so the placeholder reads whole in the longer languages too.
    text_->setWordWrap(true, 3);
    text_->setCursor(Qt::PointingHandCursor);
    // Clicks on the text reach eventFilter() this way, which turns them into beginEditing().
    text_->installEventFilter(this);
    field_->setFrame(false);
    field_->setFont(QuietAppearance::font(12.5, QFont::Medium));
    QPalette fieldPalette = field_->palette();
    fieldPalette.setColor(QPalette::Base, Qt::transparent);
    field_->setPalette(fieldPalette);
    TextEntryLimit::apply(*field_, TextLimits::oneThing, runtime_.context().toastManager());
    field_->hide();

    QHBoxLayout* row = horizontal(10);
    row->addWidget(completion_, 0, Qt::AlignVCenter);
    // Label and field have the same stretch and refresh() shows just one of them, so they take
    // turns in one place.
    row->addWidget(text_, 1);
    row->addWidget(field_, 1);
    row->addWidget(edit_, 0, Qt::AlignVCenter);

    connect(completion_, &PlainSymbolButton::clicked, this, [this] { runtime_.toggleOneThingCompleted(); });
    // One button serves both ways; refresh() swaps its symbol along with editing_.
    connect(edit_, &PlainSymbolButton::clicked, this, [this] {
        if (editing_)
            commitEditing();
        else
            beginEditing();
    });
    connect(field_, &QLineEdit::returnPressed, this, &OneThingPill::commitEditing);
    connect(&runtime_, &QuickNotesModuleRuntime::oneThingChanged, this, &OneThingPill::refresh);
    connect(&texts_, &LocalizationManager::resolvedLanguageChanged, this, &OneThingPill::applyTexts);
    applyTexts();
    refresh();
}

QString OneThingPill::draft() const { return field_->text(); }

void OneThingPill::resetDraft() { field_->setText(runtime_.oneThing().text); }

void OneThingPill::showEvent(QShowEvent* event)
{
    QuietCard::showEvent(event);
    // Spontaneous show events come from the window system, such as a window restored after being
    // minimised; the draft is left alone then.
    if (!event->spontaneous())
        resetDraft();
}

void OneThingPill::beginEditing()
{
    // Editing starts from the stored text, not from what an earlier draft left in the field.
    field_->setText(runtime_.oneThing().text);
    editing_ = true;
    refresh();
    // What the user types next belongs in the field.
    field_->setFocus(Qt::OtherFocusReason);
    // Puts the cursor after the last character without selecting, so typing adds to the text
    // instead of replacing it.
    field_->end(false);
}

void OneThingPill::commitEditing()
{
    // If this changes the item, its signal runs refresh() while editing_ is still true and the
    // field stays up. The second refresh() below, after the flag is cleared, is what brings the
    // label back.
    runtime_.updateOneThingText(field_->text());
    editing_ = false;
    refresh();
}

bool OneThingPill::eventFilter(QObject* watched, QEvent* event)
{
    // The release must lie inside the label: a press dragged off it and let go elsewhere starts no
    // editing.
    if (watched == text_ && event->type() == QEvent::MouseButtonRelease
        && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton
        && text_->rect().contains(static_cast<QMouseEvent*>(event)->position().toPoint())) {
        beginEditing();
        return true;
    }
    return QuietCard::eventFilter(watched, event);
}

void OneThingPill::applyTexts()
{
    field_->setPlaceholderText(texts_.string(QStringLiteral("module.quicknotes.title")));
    refresh();
}

void OneThingPill::refresh()
{
    const OneThingState& item = runtime_.oneThing();
    const bool completed = item.isCompleted;
    OneThingCompletion::show(*completion_, completed);
    completion_->setAccessibleName(texts_.string(completed
                                                     ? QStringLiteral("module.quicknotes.one_thing.completed")
                                                     : QStringLiteral("module.quicknotes.one_thing.not_completed")));

    const bool empty = item.text.isEmpty();
    text_->setText(empty ? texts_.string(QStringLiteral("module.quicknotes.subtitle")) : item.text);
    text_->setOwnDirection(!empty); // what the user wrote; the placeholder is ours
    text_->setStrikeOut(completed);
    // The order matters: an empty item can also be marked completed, and its placeholder then
    // still gets the placeholder's colour.
    if (empty)
        text_->setColor(&QuietAppearance::tertiary);
    else if (completed)
        text_->setColor(&QuietAppearance::secondary);
    else
        text_->setColor(&QuietAppearance::primary);

    text_->setVisible(!editing_);
    field_->setVisible(editing_);
    edit_->setSymbol(editing_ ? QStringLiteral("return") : QStringLiteral("pencil"), &QuietAppearance::secondary);
}

} // namespace qm
