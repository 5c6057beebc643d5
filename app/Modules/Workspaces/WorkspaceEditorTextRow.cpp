/*
 * Shows one entry as a single shortened line beside a button, and showText points both at another
 * entry, so one widget can serve many entries in turn.
 */
#include "app/Modules/Workspaces/WorkspaceEditorTextRow.hpp"

#include "app/UI/DesignSystem/PlainSymbolButton.hpp"
#include "app/UI/DesignSystem/QuietAppearance.hpp"
#include "core/I18n/LocalizationManager.hpp"

#include <QHBoxLayout>
#include <QLabel>
#include <QStyle>

namespace qm {

WorkspaceEditorTextRow::WorkspaceEditorTextRow(const LocalizationManager& texts, Qt::TextElideMode elide, int textWidth,
                                               QWidget* parent)
    : QWidget(parent), texts_(texts), elide_(elide), textWidth_(textWidth), label_(new QLabel(this))
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    label_->setFont(QuietAppearance::font(11.5));
    layout->addWidget(label_, 1);
    auto* button = new PlainSymbolButton(QStringLiteral("xmark.circle.fill"), 12, &QuietAppearance::tertiary, this);
    button->setAccessibleName(texts.string(QStringLiteral("module.workspaces.editor.remove")));
    // text_ is read at the click, not when the connection is made, so the signal carries the entry
    // shown at that moment, in full and not as shortened.
    connect(button, &QAbstractButton::clicked, this, [this] { emit removeRequested(text_); });
    layout->addWidget(button);
}

void WorkspaceEditorTextRow::showText(const QString& text)
{
    text_ = text;
    // An address or a path reads left to right, on the sheet's leading side.
    label_->setAlignment(QStyle::visualAlignment(layoutDirection(), Qt::AlignLeft) | Qt::AlignVCenter);
    // The width is measured with the label's own font, so the constructor must have set that font
    // before this runs.
    label_->setText(texts_.leftToRight(QFontMetrics(label_->font()).elidedText(text, elide_, textWidth_)));
    label_->setToolTip(text);
}

} // namespace qm
