#include "app/App/SoftWarningToastPill.hpp"

#include "app/UI/DesignSystem/QuietAppearance.hpp"
#include "app/UI/DesignSystem/QuietPalette.hpp"
#include "app/UI/DesignSystem/QuietSymbol.hpp"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

namespace qm {

namespace {
constexpr qreal horizontalMargin = 16;
constexpr qreal pillSpacing = 8;
constexpr double symbolFontSize = 13.5;
} // namespace

SoftWarningToastPill::SoftWarningToastPill(QString text, QString sfSymbol, bool isWarning, QWidget* parent)
    : QWidget(parent), text_(std::move(text)), sfSymbol_(std::move(sfSymbol)), isWarning_(isWarning)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setFocusPolicy(Qt::NoFocus);
}

QFont SoftWarningToastPill::textFont() { return QuietAppearance::font(12.5, QFont::Medium); }

QString SoftWarningToastPill::displayedText(int pillWidth) const
{
    const qreal available = pillWidth - 2 * horizontalMargin - QuietSymbol::pixelSize(symbolFontSize) - pillSpacing;
    return QFontMetricsF(textFont()).elidedText(text_, Qt::ElideRight, std::max<qreal>(available, 0));
}

void SoftWarningToastPill::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QPalette pal = QuietAppearance::appearancePalette(this);
    const QColor symbolColor = isWarning_ ? QuietPalette::warning(pal) : QuietPalette::accent(pal);
    const qreal symbolSize = QuietSymbol::pixelSize(symbolFontSize);

    const QFont font = textFont();
    const QString shown = displayedText(width());
    const qreal textWidth = QFontMetricsF(font).horizontalAdvance(shown);
    const qreal contentWidth = symbolSize + pillSpacing + textWidth;
    qreal x = (width() - contentWidth) / 2.0;
    const qreal midY = height() / 2.0;

    QuietSymbol::paint(p, QRectF(x, midY - symbolSize / 2.0, symbolSize, symbolSize), sfSymbol_, symbolFontSize,
                       symbolColor, layoutDirection());
    x += symbolSize + pillSpacing;

    p.setFont(font);
    p.setPen(QuietAppearance::primary(pal));
    p.drawText(QRectF(x, 0, textWidth + 1, height()), Qt::AlignVCenter | Qt::AlignLeft, shown);

    // Hairline capsule inside the edge.
    const QRectF edge = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath capsule;
    capsule.addRoundedRect(edge, edge.height() / 2.0, edge.height() / 2.0);
    p.setPen(QPen(QuietPalette::hairlineBorder(pal), 1.0));
    p.setBrush(Qt::NoBrush);
    p.drawPath(capsule);
}

} // namespace qm
