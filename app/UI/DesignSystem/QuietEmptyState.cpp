/*
 * Stacks symbol, title, subtitle and an optional button in one centred column. Whether there is a
 * button is settled in the constructor; setTexts() only rewords what exists and never adds or
 * removes one. The click runs the stored `action_`.
 */
#include "app/UI/DesignSystem/QuietEmptyState.hpp"

#include "app/UI/DesignSystem/QuietAppearance.hpp"
#include "app/UI/DesignSystem/QuietButton.hpp"
#include "app/UI/DesignSystem/QuietLabel.hpp"
#include "app/UI/DesignSystem/SymbolView.hpp"

#include <QVBoxLayout>

namespace qm {

QuietEmptyState::QuietEmptyState(const QString& sfSymbol, const QString& title, const QString& subtitle,
                                 const std::optional<QString>& actionTitle, std::function<void()> action,
                                 QWidget* parent)
    : QWidget(parent)
    , symbol_(new SymbolView(sfSymbol, 24, &QuietAppearance::tertiary, this))
    , title_(new QuietLabel(title, 13.5, QFont::Medium, &QuietAppearance::primary, this))
    , subtitle_(new QuietLabel(subtitle, 12, QFont::Normal, &QuietAppearance::secondary, this))
    , action_(std::move(action))
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    title_->setAlignment(Qt::AlignHCenter);
    subtitle_->setWordWrap(true);
    subtitle_->setAlignment(Qt::AlignHCenter);
    subtitle_->setMaximumTextWidth(280);
    // A hidden widget takes no room in the layout, so an empty subtitle leaves no gap.
    subtitle_->setVisible(!subtitle.isEmpty());

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 28, 0, 28);
    column->setSpacing(10);
    column->addWidget(symbol_, 0, Qt::AlignHCenter);
    column->addWidget(title_, 0, Qt::AlignHCenter);
    // Added without an alignment so that it gets the column's full width; the label itself centres
    // its block of at most 280 pixels.
    column->addWidget(subtitle_);
    // Tests the member, because the parameter `action` has been moved from by now.
    if (actionTitle.has_value() && action_) {
        button_ = new QuietButton(QuietButtonStyle::Variant::secondary, *actionTitle, this);
        // Comes on top of the column's spacing of 10.
        column->addSpacing(4);
        column->addWidget(button_, 0, Qt::AlignHCenter);
        connect(button_, &QuietButton::clicked, this, [this] {
            if (action_)
                action_();
        });
    }
}

void QuietEmptyState::setTexts(const QString& title, const QString& subtitle, const std::optional<QString>& actionTitle)
{
    title_->setText(title);
    subtitle_->setText(subtitle);
    subtitle_->setVisible(!subtitle.isEmpty());
    // Without a new title the button keeps its old one.
    if (button_ && actionTitle)
        button_->setText(*actionTitle);
    if (button_)
        button_->updateGeometry();
}

} // namespace qm
