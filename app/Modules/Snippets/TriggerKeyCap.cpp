#include "app/Modules/Snippets/TriggerKeyCap.hpp"

#include "app/UI/DesignSystem/QuietAppearance.hpp"
#include "app/UI/DesignSystem/QuietPalette.hpp"

#include <QPainter>
#include <QPainterPath>

namespace qm {

namespace {
constexpr double fontSize = 11;
constexpr double cornerRadius = 5;
} // namespace

TriggerKeyCap::TriggerKeyCap(const QString& trigger, QFont::Weight weight, QMargins padding, QWidget* parent)
    : QWidget(parent), text_(trigger), padding_(padding)
{
    setFont(QuietAppearance::font(fontSize, weight));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize TriggerKeyCap::sizeHint() const
{
    const QFontMetrics metrics(font());
    return QSize(metrics.horizontalAdvance(text_), metrics.height()).grownBy(padding_);
}

void TriggerKeyCap::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPalette palette = QuietAppearance::appearancePalette(this);
    const QColor accent = QuietPalette::accent(palette);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), cornerRadius, cornerRadius);
    painter.fillPath(shape, QuietAppearance::withOpacity(accent, 0.12));
    painter.setPen(accent);
    painter.setFont(font());
    // A trigger is what the user types: ";sig" stays ";sig" in Arabic.
    painter.setLayoutDirection(Qt::LayoutDirectionAuto);
    painter.drawText(rect().marginsRemoved(padding_), Qt::AlignCenter, text_);
}

} // namespace qm
