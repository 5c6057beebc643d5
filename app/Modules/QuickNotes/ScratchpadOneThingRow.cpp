/*
 * Shows a short stored text in a rounded card and swaps it for an edit field while it is being
 * changed. The runtime holds the text and its completed state; the row itself keeps only the
 * editing flag and the draft in the field. User actions call the runtime or flip that flag, and
 * refresh() then sets the children from both. A change signalled by the runtime takes the same
 * way, and since refresh() leaves the field's text alone, it does not overwrite a draft being
 * typed.
 */
#include "app/Modules/QuickNotes/ScratchpadOneThingRow.hpp"

#include "app/App/ModuleContext.hpp"
#include "app/App/TextEntryLimit.hpp"
#include "app/Modules/QuickNotes/OneThingCompletion.hpp"
#include "app/Modules/QuickNotes/QuickNotesModuleRuntime.hpp"
#include "app/UI/DesignSystem/PlainSymbolButton.hpp"
#include "app/UI/DesignSystem/QuietAppearance.hpp"
#include "app/UI/DesignSystem/QuietButton.hpp"
#include "app/UI/DesignSystem/QuietLabel.hpp"
#include "app/UI/DesignSystem/QuietPalette.hpp"
#include "core/I18n/LocalizationManager.hpp"
#include "core/Storage/TextLimits.hpp"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace qm {

namespace {

constexpr double cornerRadius = 8;

} // namespace

ScratchpadOneThingRow::ScratchpadOneThingRow(QuickNotesModuleRuntime& runtime, QWidget* parent)
    : QWidget(parent)
    , runtime_(runtime)
    , completion_(new PlainSymbolButton(QStringLiteral("circle"), 14, {}, this))
    , display_(new QWidget(this))
    , label_(new QuietLabel({}, 11, QFont::DemiBold, &QuietAppearance::secondary, display_))
    , text_(new QuietLabel({}, 12, QFont::Medium, &QuietAppearance::primary, display_))
    , field_(new QLineEdit(this))
    , save_(new QuietButton(QuietButtonStyle::Variant::subtle, {}, this))
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(10, 6, 10, 6);
    row->setSpacing(8);
    row->addWidget(completion_, 0, Qt::AlignVCenter);

    auto* label = new QHBoxLayout(display_);
    label->setContentsMargins(0, 0, 0, 0);
    label->setSpacing(6);
    label->addWidget(label_);
    label->addWidget(text_, 1);
    display_->setCursor(Qt::PointingHandCursor);
    display_->installEventFilter(this);
    row->addWidget(display_, 1);

    field_->setFrame(false);
    field_->setFont(QuietAppearance::font(12, QFont::Medium));
    TextEntryLimit::apply(*field_, TextLimits::oneThing, runtime_.context().toastManager());
    // A transparent base lets the card drawn in paintEvent() show through the field.
    QPalette fieldPalette = field_->palette();
    fieldPalette.setColor(QPalette::Base, Qt::transparent);
    field_->setPalette(fieldPalette);
    row->addWidget(field_, 1);
    row->addWidget(save_, 0, Qt::AlignVCenter);
    // A click on the button leaves the keyboard focus in the field.
    save_->setFocusPolicy(Qt::NoFocus);

    connect(completion_, &PlainSymbolButton::clicked, this, [this] { runtime_.toggleOneThingCompleted(); });
    connect(field_, &QLineEdit::returnPressed, this, &ScratchpadOneThingRow::commitEditing);
    connect(save_, &QuietButton::clicked, this, &ScratchpadOneThingRow::commitEditing);
    connect(&runtime_, &QuickNotesModuleRuntime::oneThingChanged, this, &ScratchpadOneThingRow::refresh);
    // The scratchpad stays from one opening to the next, across changes of the language.
    connect(&runtime_.context().localization(), &LocalizationManager::resolvedLanguageChanged, this,
            &ScratchpadOneThingRow::applyTexts);
    // Also gives the children their first visibility: applyTexts() ends in refresh(), which hides
    // the field and the button while editing_ is false.
    applyTexts();
}

void ScratchpadOneThingRow::applyTexts()
{
    const LocalizationManager& texts = runtime_.context().localization();
    label_->setText(texts.string(QStringLiteral("module.quicknotes.one_thing.label")));
    save_->setText(texts.string(QStringLiteral("module.quicknotes.one_thing.save")));
    field_->setPlaceholderText(texts.string(QStringLiteral("module.quicknotes.one_thing.field_placeholder")));
    // The invitation shown for an empty text is translated as well, and refresh() is what sets it.
    refresh();
}

QString ScratchpadOneThingRow::draft() const { return field_->text(); }

void ScratchpadOneThingRow::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // draft() reads the field even when nothing is being edited, so each show starts it from the
    // stored text.
    field_->setText(runtime_.oneThing().text);
}

void ScratchpadOneThingRow::beginEditing()
{
    field_->setText(runtime_.oneThing().text);
    editing_ = true;
    // Has to come before the focus call: it makes the field visible, and a hidden widget does not
    // take the focus at once.
    refresh();
    // Typing goes straight into the field.
    field_->setFocus(Qt::OtherFocusReason);
    // Cursor behind the last character with nothing selected, so typing adds to the text instead
    // of replacing it.
    field_->end(false);
}

void ScratchpadOneThingRow::commitEditing()
{
    // As typed: the runtime trims.
    runtime_.updateOneThingText(field_->text());
    // Cleared only after the update, so a refresh set off by the runtime during that call still
    // shows the field. The refresh below swaps the display back, also when the runtime signals no
    // change.
    editing_ = false;
    refresh();
}

void ScratchpadOneThingRow::endEditing()
{
    // Without an edit under way there is no draft to drop, so callers may call this at any time.
    if (!editing_)
        return;
    editing_ = false;
    field_->setText(runtime_.oneThing().text);
    refresh();
}

bool ScratchpadOneThingRow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == display_ && event->type() == QEvent::MouseButtonRelease) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        // Qt sends the release to the widget that took the press, even when the pointer has left
        // it. The check on the rectangle lets a user call off a click by dragging away before
        // letting go.
        if (mouse->button() == Qt::LeftButton && display_->rect().contains(mouse->position().toPoint())) {
            beginEditing();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void ScratchpadOneThingRow::refresh()
{
    const OneThingState& item = runtime_.oneThing();
    OneThingCompletion::show(*completion_, item.isCompleted);
    const bool empty = item.text.isEmpty();
    text_->setText(
        empty ? runtime_.context().localization().string(QStringLiteral("module.quicknotes.one_thing.set_focus"))
              : item.text);
    text_->setOwnDirection(!empty); // what the user wrote; the invitation is ours
    text_->setStrikeOut(item.isCompleted);
    text_->setColor(empty ? &QuietAppearance::tertiary : &QuietAppearance::primary);
    // The display and the field with its button are never meant to show together: all three follow
    // editing_, the display in reverse.
    display_->setVisible(!editing_);
    field_->setVisible(editing_);
    save_->setVisible(editing_);
}

void ScratchpadOneThingRow::paintEvent(QPaintEvent*)
{
    const QPalette palette = QuietAppearance::appearancePalette(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    // The pen is centred on the path, so half a pixel of inset keeps the 1 px border whole: in a
    // row 200 wide the path runs from 0.5 to 199.5 and the stroke covers 0 to 1 and 199 to 200.
    shape.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), cornerRadius, cornerRadius);
    painter.fillPath(shape, QuietPalette::cardSurface(palette));
    painter.strokePath(shape, QPen(QuietPalette::hairlineBorder(palette), 1.0));
}

} // namespace qm
