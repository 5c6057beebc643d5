/*
 * Draws a tab button and glides its colours between the plain and the selected look. The selected
 * flag changes at once and decides the title's weight, while a spring running between 0 and 1
 * decides how far fill and foreground are mixed. The size hints and the painting share the same
 * symbol size, spacing and padding, so these have to change together.
 */
#include "app/Modules/MicroUtilities/StudioTabButton.hpp"

#include "app/UI/DesignSystem/QuietAppearance.hpp"
#include "app/UI/DesignSystem/QuietPalette.hpp"
#include "app/UI/DesignSystem/QuietSymbol.hpp"
#include "app/UI/DesignSystem/SpringValue.hpp"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <cmath>

namespace qm {

namespace {

constexpr double symbolSize = 11;
constexpr double titleSize = 11.5;
constexpr int spacing = 5;
constexpr int verticalPadding = 6;
// The least room beside the symbol and title; the row's spare width comes on top.
constexpr int horizontalPadding = 4;
constexpr double tabCornerRadius = 8;

QFont titleFont(bool selected) { return QuietAppearance::font(titleSize, selected ? QFont::DemiBold : QFont::Medium); }

} // namespace

StudioTabButton::StudioTabButton(UtilityStudioTab tab, const QString& title, QWidget* parent)
    : QAbstractButton(parent), tab_(tab), selection_(new SpringValue(this, 0))
{
    setText(title);
    setCursor(Qt::PointingHandCursor);
    // A click must not pull the keyboard focus onto the button, since the studio view hands it to
    // the selected tab's field.
    setFocusPolicy(Qt::NoFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void StudioTabButton::setSelected(bool selected, bool animated)
{
    // An unchanged state returns before the spring is touched, so a running animation goes on to
    // its end.
    if (selected_ == selected) {
        return;
    }
    selected_ = selected;
    if (animated) {
        selection_->animateTo(selected ? 1 : 0);
    } else {
        selection_->setImmediately(selected ? 1 : 0);
    }
    update();
}

QSize StudioTabButton::sizeHint() const
{
    const int symbol = QuietSymbol::pixelSize(symbolSize);
    // Measured in the selected weight whatever the state, so selecting a tab does not change its
    // hint and shift the row.
    const QFontMetricsF metrics(titleFont(true));
    const int width =
        symbol + spacing + static_cast<int>(std::ceil(metrics.horizontalAdvance(text()))) + 2 * horizontalPadding;
    const int height = std::max(symbol, static_cast<int>(std::ceil(metrics.height()))) + 2 * verticalPadding;
    return {width, height};
}

QSize StudioTabButton::minimumSizeHint() const
{
    // Leaves out the title, which is elided when the button is narrower than its hint.
    return {QuietSymbol::pixelSize(symbolSize) + 2 * horizontalPadding, sizeHint().height()};
}

void StudioTabButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPalette palette = QuietAppearance::appearancePalette(this);
    const double t = selection_->value();
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), tabCornerRadius, tabCornerRadius);
    painter.fillPath(shape,
                     QuietAppearance::mix(QuietAppearance::primaryAt(palette, 0.05), QuietPalette::accent(palette), t));

    const QColor foreground = QuietAppearance::mix(QuietAppearance::secondary(palette), Qt::white, t);
    const QFont font = titleFont(selected_);
    const QFontMetricsF metrics(font);
    const int symbol = QuietSymbol::pixelSize(symbolSize);
    // The title gets what symbol, spacing and padding leave. In a 100-wide button with a 14-wide
    // symbol that is 100 - 14 - 5 - 8 = 73, so a 60-wide title fits whole, the content is 79 wide
    // and x starts at 10.5.
    const double titleWidth =
        std::min(metrics.horizontalAdvance(text()), width() - symbol - spacing - 2.0 * horizontalPadding);
    const double contentWidth = symbol + spacing + titleWidth;
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    double x = (width() - contentWidth) / 2;
    // x counts from the leading edge, so right to left mirrors each box: with those numbers the
    // symbol starts at 100 - 10.5 - 14 = 75.5 and the title at 100 - 29.5 - 60 = 10.5.
    const QRectF symbolBox(rtl ? width() - x - symbol : x, (height() - symbol) / 2.0, symbol, symbol);
    QuietSymbol::paint(painter, symbolBox, UtilityStudioTabs::sfSymbol(tab_), symbolSize, foreground,
                       layoutDirection());
    x += symbol + spacing;
    const QRectF titleBox(rtl ? width() - x - titleWidth : x, 0, titleWidth, height());
    painter.setFont(font);
    painter.setPen(foreground);
    painter.drawText(titleBox, Qt::AlignVCenter | Qt::AlignLeft,
                     metrics.elidedText(text(), Qt::ElideRight, titleBox.width()));
}

} // namespace qm
