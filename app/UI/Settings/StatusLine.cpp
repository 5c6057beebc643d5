/*
 * Lays out a symbol beside a wrapping message and stays hidden until show() fills in both and
 * reveals them.
 */
#include "app/UI/Settings/StatusLine.hpp"

#include "app/UI/DesignSystem/QuietLabel.hpp"
#include "app/UI/DesignSystem/SymbolView.hpp"

#include <QHBoxLayout>

namespace qm {

StatusLine::StatusLine(double fontSize, QWidget* parent)
    : QWidget(parent)
    , symbol_(new SymbolView({}, fontSize, {}, this))
    , text_(new QuietLabel({}, fontSize, QFont::Normal, {}, this))
{
    text_->setWordWrap(true);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    // Keeps the symbol level with the first line when the message wraps onto more.
    row->addWidget(symbol_, 0, Qt::AlignTop);
    row->addWidget(text_, 1);
    setVisible(false);
}

void StatusLine::show(const QString& sfSymbol, const QString& message, QuietAppearance::ColorFunction color)
{
    symbol_->setSymbolName(sfSymbol);
    symbol_->setColor(color);
    // The last use of the colour function, so it can be moved; the symbol took its own from the
    // intact one before.
    text_->setColor(std::move(color));
    text_->setText(message);
    setVisible(true);
}

QString StatusLine::message() const { return text_->text(); }
QString StatusLine::symbolName() const { return symbol_->symbolName(); }
QColor StatusLine::currentColor() const { return text_->currentColor(); }

} // namespace qm
