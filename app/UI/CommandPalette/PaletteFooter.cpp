/*
 * Lays out the hint strip: a divider, then a row with one key cap per group. group() pairs a cap
 * with its caption, or leaves it alone for the arrows. The captions start empty and get their
 * words from setTexts(), so a change of language or state needs no new widgets.
 */
#include "app/UI/CommandPalette/PaletteFooter.hpp"

#include "app/UI/CommandPalette/KeyCapLabel.hpp"
#include "app/UI/DesignSystem/QuietAppearance.hpp"
#include "app/UI/DesignSystem/QuietDivider.hpp"
#include "app/UI/DesignSystem/QuietLabel.hpp"
#include "core/Engines/ShortcutText.hpp"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace qm {

namespace {

QuietLabel* caption(QWidget* parent)
{
    return new QuietLabel({}, 11, QFont::Normal, &QuietAppearance::secondary, parent);
}

QHBoxLayout* group(QWidget* cap, QWidget* text)
{
    auto* box = new QHBoxLayout;
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(5);
    box->addWidget(cap);
    if (text)
        box->addWidget(text);
    // Has no parent yet; addLayout() in the constructor takes it over.
    return box;
}

} // namespace

PaletteFooter::PaletteFooter(QWidget* parent)
    : QWidget(parent), returnCaption_(caption(this)), closeCaption_(caption(this))
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(new QuietDivider(0.45, this));

    auto* hints = new QHBoxLayout;
    hints->setContentsMargins(16, 9, 16, 9);
    hints->setSpacing(14);
    hints->addLayout(group(new KeyCapLabel(ShortcutText::forDisplay(u"↩"), this), returnCaption_));
    hints->addLayout(group(new KeyCapLabel(QStringLiteral("↑↓"), this), nullptr));
    hints->addLayout(group(new KeyCapLabel(ShortcutText::forDisplay(u"⎋"), this), closeCaption_));
    // Takes the spare width, so the hints stay together at the leading edge.
    hints->addStretch(1);
    column->addLayout(hints);
}

void PaletteFooter::setTexts(const QString& returnCaption, const QString& closeCaption)
{
    returnCaption_->setText(returnCaption);
    closeCaption_->setText(closeCaption);
}

QString PaletteFooter::returnCaption() const { return returnCaption_->text(); }

} // namespace qm
