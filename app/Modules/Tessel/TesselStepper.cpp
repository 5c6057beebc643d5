/*
 * Shows a titled number with two buttons that step a stored value within a range. The owner
 * supplies value, range and shown number through setState; a click changes the stored value and
 * emits valueStepped. The title keeps the old shown number until the owner answers with another
 * setState.
 */
#include "app/Modules/Tessel/TesselStepper.hpp"

#include "app/UI/DesignSystem/QuietAppearance.hpp"
#include "app/UI/DesignSystem/QuietButton.hpp"
#include "app/UI/DesignSystem/QuietLabel.hpp"
#include "core/I18n/LocalizationManager.hpp"

#include <QHBoxLayout>
#include <algorithm>

namespace qm {

TesselStepper::TesselStepper(const LocalizationManager& texts, QString labelKey, double fontSize, QWidget* parent)
    : QWidget(parent)
    , texts_(texts)
    , labelKey_(std::move(labelKey))
    , label_(new QuietLabel(QString(), fontSize, QFont::Normal, &QuietAppearance::primary, this))
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    // A long title wraps beside its buttons.
    label_->setWordWrap(true);
    row->addWidget(label_, 1);
    auto* minus = new QuietButton(QuietButtonStyle::Variant::secondary, QStringLiteral("\u2212"), this);
    auto* plus = new QuietButton(QuietButtonStyle::Variant::secondary, QStringLiteral("+"), this);
    minus->setLabelFrame(QSize(10, 14));
    plus->setLabelFrame(QSize(10, 14));
    minus->setAccessibleName(texts_.string(QStringLiteral("module.tessel.stepper.decrease")));
    plus->setAccessibleName(texts_.string(QStringLiteral("module.tessel.stepper.increase")));
    minus_ = minus;
    plus_ = plus;
    auto* buttons = new QHBoxLayout();
    buttons->setSpacing(0);
    buttons->addWidget(minus_);
    buttons->addWidget(plus_);
    row->addLayout(buttons);
    connect(minus_, &QAbstractButton::clicked, this, &TesselStepper::decrement);
    connect(plus_, &QAbstractButton::clicked, this, &TesselStepper::increment);
    // Value and range are all zero at this point, so both buttons stay disabled until the first
    // setState.
    refresh();
}

void TesselStepper::setState(int stored, int lower, int upper, int shown)
{
    stored_ = stored;
    lower_ = lower;
    // Keeps the range valid for std::clamp, which needs lower not above upper: 3 to 1 becomes 3 to
    // 3.
    upper_ = std::max(lower, upper);
    shown_ = shown;
    refresh();
}

QString TesselStepper::text() const { return label_->text(); }

void TesselStepper::refresh()
{
    label_->setText(texts_.string(labelKey_, {{QStringLiteral("value"), QString::number(shown_)}}));
    // The buttons follow the stored value, not the shown one. With 10 stored and a range of 1 to
    // 6, only minus is enabled, and one click gives 6.
    minus_->setEnabled(stored_ > lower_);
    plus_->setEnabled(stored_ < upper_);
}

void TesselStepper::increment()
{
    if (stored_ >= upper_) {
        return;
    }
    // A value below the range is lifted to its lower end: 0 in 3 to 6 becomes 3.
    stored_ = std::clamp(stored_ + 1, lower_, upper_);
    refresh();
    emit valueStepped(stored_);
}

void TesselStepper::decrement()
{
    if (stored_ <= lower_) {
        return;
    }
    // From a value the range no longer allows, one step lands inside it.
    stored_ = std::clamp(stored_ - 1, lower_, upper_);
    refresh();
    emit valueStepped(stored_);
}

} // namespace qm
