/*
 * Lays out a settings row as symbol, texts and switch, and keeps no state of its own: the switch
 * holds the on/off value, and the subtitle label's hidden flag tells whether a subtitle shows. A
 * flip of the switch goes out through toggled(), while setOn() is silent, so a model that answers
 * toggled() with setOn() starts no loop.
 */
#include "app/UI/DesignSystem/QuietToggleRow.hpp"

#include "app/UI/DesignSystem/QuietAppearance.hpp"
#include "app/UI/DesignSystem/QuietLabel.hpp"
#include "app/UI/DesignSystem/QuietPalette.hpp"
#include "app/UI/DesignSystem/QuietSwitch.hpp"
#include "app/UI/DesignSystem/SymbolView.hpp"

#include <QHBoxLayout>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace qm {

QuietToggleRow::QuietToggleRow(const QString& sfSymbol, const QString& title, const std::optional<QString>& subtitle,
                               bool isOn, QWidget* parent)
    : QWidget(parent)
    , symbol_(new SymbolView(sfSymbol, 14, QuietAppearance::colorOf(&QuietPalette::slateBlue), this))
    , title_(new QuietLabel(title, 13, QFont::Medium, &QuietAppearance::primary, this))
    , subtitle_(new QuietLabel({}, 11.5, QFont::Normal, &QuietAppearance::secondary, this))
    , switch_(new QuietSwitch(this))
{
    symbol_->setFrameWidth(22);
    subtitle_->setWordWrap(true);

    auto* texts = new QVBoxLayout;
    texts->setContentsMargins(0, 0, 0, 0);
    texts->setSpacing(2);
    texts->addWidget(title_);
    texts->addWidget(subtitle_);

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 4, 0, 4);
    row->setSpacing(12);
    row->addWidget(symbol_, 0, Qt::AlignVCenter);
    row->addLayout(texts, 1);
    row->addWidget(switch_, 0, Qt::AlignVCenter);

    setSubtitle(subtitle);
    setOn(isOn);
    connect(switch_, &QuietSwitch::toggled, this, &QuietToggleRow::toggled);
}

bool QuietToggleRow::isOn() const { return switch_->isChecked(); }

void QuietToggleRow::setOn(bool on)
{
    // Blocks the switch's other signals too until the function returns, so nothing connected to
    // the switch directly hears of this change.
    const QSignalBlocker blocker(switch_);
    switch_->setChecked(on);
}

void QuietToggleRow::setTitle(const QString& title) { title_->setText(title); }

void QuietToggleRow::setSubtitle(const std::optional<QString>& subtitle)
{
    // An empty string counts as no subtitle. The hidden label then takes neither a line nor the
    // spacing above it.
    const bool shown = subtitle.has_value() && !subtitle->isEmpty();
    subtitle_->setText(shown ? *subtitle : QString());
    subtitle_->setVisible(shown);
}

// isVisible() would also be false while the row's window is not shown.
bool QuietToggleRow::showsSubtitle() const { return !subtitle_->isHidden(); }

} // namespace qm
