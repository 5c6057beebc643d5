/*
 * Builds a one-line heading row and hands back its caption for the caller to fill.
 */
#include "app/UI/DesignSystem/SectionHeading.hpp"

#include "app/UI/DesignSystem/QuietAppearance.hpp"
#include "app/UI/DesignSystem/QuietLabel.hpp"
#include "app/UI/DesignSystem/SymbolView.hpp"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace qm::SectionHeading {

QuietLabel* add(QVBoxLayout* column, const QString& sfSymbol, QWidget* parent)
{
    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(5);
    row->addWidget(new SymbolView(sfSymbol, 11, &QuietAppearance::secondary, parent));
    // The caption starts empty: callers set the text through the returned pointer.
    auto* caption = new QuietLabel({}, 11, QFont::DemiBold, &QuietAppearance::secondary, parent);
    row->addWidget(caption);
    // The stretch takes the spare width, which keeps symbol and caption together at the leading
    // edge.
    row->addStretch(1);
    column->addLayout(row);
    return caption;
}

} // namespace qm::SectionHeading
