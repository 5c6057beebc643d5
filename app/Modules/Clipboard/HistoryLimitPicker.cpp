/*
 * Builds one checkable menu entry for each choice and opens the menu below the button on a click.
 * Picking an entry only emits `chosen`; the button's text and `shown_` change when the owner calls
 * `setValue`, which also moves the tick.
 */
#include "app/Modules/Clipboard/HistoryLimitPicker.hpp"

#include "app/UI/DesignSystem/PopUpMenu.hpp"
#include "core/I18n/LocalizationManager.hpp"

#include <QActionGroup>
#include <QMenu>

namespace qm {

HistoryLimitPicker::HistoryLimitPicker(QList<std::int64_t> choices, const LocalizationManager& texts, QWidget* parent)
    : QuietButton(QuietButtonStyle::Variant::secondary, {}, parent)
    , choices_(std::move(choices))
    , texts_(texts)
    , menu_(new QMenu(this))
{
    setSymbol(QStringLiteral("chevron.down"), 10);
    setSymbolTrailing(true);
    setSpreadsContent(true);
    setFixedWidth(pickerWidth);
    setAccessibleName(texts.string(QStringLiteral("module.clipboard.settings.limit")));
    auto* group = new QActionGroup(menu_);
    group->setExclusive(true);
    // Reads the member, since the `choices` parameter has been moved from.
    for (std::int64_t value : std::as_const(choices_)) {
        // Plain digits, no grouping: "1000 items".
        QAction* action = menu_->addAction(choiceText(value));
        action->setCheckable(true);
        action->setData(QVariant::fromValue<qint64>(value));
        group->addAction(action);
        // `triggered` follows a user's pick and not `setChecked`, so `setValue` can move the tick
        // without emitting `chosen`.
        connect(action, &QAction::triggered, this, [this, value] { emit chosen(value); });
    }
    connect(this, &QuietButton::clicked, this, &HistoryLimitPicker::openMenu);
}

QString HistoryLimitPicker::choiceText(std::int64_t value) const
{
    return texts_.plural(QStringLiteral("module.clipboard.count.items"), value);
}

QSize HistoryLimitPicker::sizeHint() const { return {pickerWidth, QuietButton::sizeHint().height()}; }

void HistoryLimitPicker::setValue(std::int64_t value)
{
    // With choices 100 and 1000, a value of 750 leaves this empty, so the loop below unticks both
    // entries while the text still tells 750.
    shown_ = choices_.contains(value) ? std::optional(value) : std::nullopt;
    // A stored limit that is none of the choices (the file takes any) is shown all the same.
    setText(choiceText(value));
    for (QAction* action : menu_->actions())
        action->setChecked(shown_ && action->data().toLongLong() == *shown_);
}

void HistoryLimitPicker::openMenu() { PopUpMenu::popUpBelow(*menu_, *this); }

} // namespace qm
