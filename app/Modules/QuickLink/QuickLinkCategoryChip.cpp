/*
 * Draws a category as a capsule whose fill, text colour and font weight follow the selected state.
 * Size and painting both take their font from labelFont, so the space asked for fits the title
 * drawn.
 */
#include "app/Modules/QuickLink/QuickLinkCategoryChip.hpp"

#include "app/UI/DesignSystem/QuietAppearance.hpp"
#include "app/UI/DesignSystem/QuietPalette.hpp"

#include <QPainter>
#include <QPainterPath>

namespace qm {

namespace {

constexpr int horizontalPadding = 10;
constexpr int verticalPadding = 4;

} // namespace

QuickLinkCategoryChip::QuickLinkCategoryChip(const QString& category, const QString& title, bool selected,
                                             QWidget* parent)
    : QAbstractButton(parent), category_(category), selected_(selected)
{
    setText(title);
    setCursor(Qt::PointingHandCursor);
    // A click leaves the keyboard focus where it was.
    setFocusPolicy(Qt::NoFocus);
    setAccessibleName(title);
}

void QuickLinkCategoryChip::setSelectedChip(bool selected)
{
    if (selected_ == selected)
        return;
    selected_ = selected;
    // The selected title is in a heavier font, so the size hint may change along with the look.
    updateGeometry();
    update();
}

QFont QuickLinkCategoryChip::labelFont(bool selected)
{
    return QuietAppearance::font(11.5, selected ? QFont::DemiBold : QFont::Medium);
}

QSize QuickLinkCategoryChip::sizeFor(const QString& title, const QFontMetrics& metrics)
{
    // A title 40 wide in a font 14 high gives 61 by 22: 40 + 20 + 1 across, 14 + 8 down.
    return {metrics.horizontalAdvance(title) + 2 * horizontalPadding + 1, metrics.height() + 2 * verticalPadding};
}

QSize QuickLinkCategoryChip::sizeHint() const { return sizeFor(text(), QFontMetrics(labelFont(selected_))); }

void QuickLinkCategoryChip::paintEvent(QPaintEvent*)
{
    const QPalette palette = QuietAppearance::appearancePalette(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF body(rect());
    QPainterPath capsule;
    // A radius of half the height makes both ends half circles.
    capsule.addRoundedRect(body, body.height() / 2, body.height() / 2);
    painter.fillPath(capsule, selected_ ? QuietPalette::accent(palette) : QuietAppearance::primaryAt(palette, 0.05));
    painter.setFont(labelFont(selected_));
    painter.setPen(selected_ ? QColor(Qt::white) : QuietAppearance::secondary(palette));
    // The user's category reads in its own direction.
    painter.setLayoutDirection(Qt::LayoutDirectionAuto);
    painter.drawText(body, Qt::AlignCenter, text());
}

} // namespace qm
