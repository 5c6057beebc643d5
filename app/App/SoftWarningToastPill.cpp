/*
 * Measures, wraps and paints a toast's text beside its symbol. The static functions let the caller
 * choose a width and ask for the lines and the height before a pill is shown; painting later goes
 * through the same textRoom() and lineStep(), so the two agree as long as the widget gets the size
 * that was worked out. A change to the margins, font or line step therefore has to reach both
 * sides through these helpers.
 */
#include "app/App/SoftWarningToastPill.hpp"

#include "app/UI/DesignSystem/QuietAppearance.hpp"
#include "app/UI/DesignSystem/QuietPalette.hpp"
#include "app/UI/DesignSystem/QuietSymbol.hpp"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>

namespace qm {

namespace {
constexpr qreal horizontalMargin = 16;
constexpr qreal pillSpacing = 8;
constexpr double symbolFontSize = 13.5;
constexpr double singleLineHeight = 40;
constexpr qreal cornerRadius = 20;

qreal lineStep() { return std::ceil(QFontMetricsF(SoftWarningToastPill::textFont()).lineSpacing()); }

// The width the text's lines have in a pill this wide.
qreal textRoom(int pillWidth)
{
    // What the margins, the symbol and the gap leave over: a pill of 520 has 480 less the symbol's
    // size. At least 1, so a very narrow widget never asks for a zero or negative width.
    return std::max<qreal>(pillWidth - 2 * horizontalMargin - QuietSymbol::pixelSize(symbolFontSize) - pillSpacing, 1);
}
} // namespace

// wrapped_ is built from text_, not from the parameter already moved away, so text_ must stay
// declared before it.
SoftWarningToastPill::SoftWarningToastPill(QString text, QString sfSymbol, bool isWarning, QWidget* parent)
    : QWidget(parent)
    , text_(std::move(text))
    , wrapped_(text_, textFont())
    , sfSymbol_(std::move(sfSymbol))
    , isWarning_(isWarning)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setFocusPolicy(Qt::NoFocus);
}

QFont SoftWarningToastPill::textFont() { return QuietAppearance::font(12.5, QFont::Medium); }

// Each line after the first adds one step: with a step of 16, three lines take 40 + 2 * 16 = 72.
// No lines count as one.
double SoftWarningToastPill::heightFor(int lines) { return singleLineHeight + std::max(lines - 1, 0) * lineStep(); }

QList<WholeText> SoftWarningToastPill::wholeTexts() const
{
    // Beside the symbol, within the margins; the lines centred on the pill's middle.
    const qreal room = textRoom(width());
    // The symbol takes the leading side, so the text's room ends at the right margin, or starts at
    // the left one in a right-to-left layout.
    const qreal left = layoutDirection() == Qt::RightToLeft ? horizontalMargin : width() - horizontalMargin - room;
    const qreal height = maxLines * lineStep();
    // Room for all the allowed lines, whatever the pill's height: with a step of 16 it is 48 high,
    // so in a pill of 40 it starts at -4.
    return {{text_, textFont(), QRectF(left, (this->height() - height) / 2.0, room, height), true}};
}

QStringList SoftWarningToastPill::linesFor(const QString& text, int pillWidth)
{
    return WrappedText(text, textFont()).lines(textRoom(pillWidth), maxLines);
}

bool SoftWarningToastPill::fitsWhole(const QString& text, int pillWidth)
{
    // Wrapped without a limit and then counted, as the limited lines could not tell whether
    // something was cut.
    return WrappedText::lines(text, textFont(), textRoom(pillWidth)).size() <= maxLines;
}

QStringList SoftWarningToastPill::displayedLines(int pillWidth) const
{
    return wrapped_.lines(textRoom(pillWidth), maxLines);
}

void SoftWarningToastPill::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QPalette pal = QuietAppearance::appearancePalette(this);
    const QColor symbolColor = isWarning_ ? QuietPalette::warning(pal) : QuietPalette::accent(pal);
    const qreal symbolSize = QuietSymbol::pixelSize(symbolFontSize);

    const QFont font = textFont();
    const QFontMetricsF metrics(font);
    const QStringList lines = displayedLines(width());
    qreal textWidth = 0;
    for (const QString& line : lines)
        textWidth = std::max(textWidth, metrics.horizontalAdvance(line));
    // The block is centred by its longest line. With a symbol of 14 and text of 100 it is 122
    // wide, so in a pill of 200 it starts at 39 and the text at 61; right to left, the text starts
    // at 39 and the symbol at 147.
    const qreal contentWidth = symbolSize + pillSpacing + textWidth;
    const qreal left = (width() - contentWidth) / 2.0;
    const qreal midY = height() / 2.0;
    // The symbol leads: on the right of a right-to-left text.
    const bool rightToLeft = layoutDirection() == Qt::RightToLeft;
    const qreal symbolX = rightToLeft ? left + textWidth + pillSpacing : left;
    const qreal textX = rightToLeft ? left : left + symbolSize + pillSpacing;

    QuietSymbol::paint(p, QRectF(symbolX, midY - symbolSize / 2.0, symbolSize, symbolSize), sfSymbol_,
                       symbolFontSize, symbolColor, layoutDirection());

    p.setFont(font);
    p.setPen(QuietAppearance::primary(pal));
    // Each line is a paragraph in the language's direction, so the file name or shortcut
    // it holds stands where the sentence puts it.
    QTextOption option(Qt::AlignVCenter | Qt::AlignLeading);
    option.setTextDirection(layoutDirection());
    // The lines are broken already; wrapping again could split one into a second row.
    option.setWrapMode(QTextOption::NoWrap);
    const qreal step = lineStep();
    // Centres the rows on the middle: two rows of 16 in a pill of 56 start at 28 - 16 = 12.
    qreal top = midY - step * lines.size() / 2.0;
    for (const QString& line : lines) {
        p.drawText(QRectF(textX, top, textWidth + 1, step), line, option);
        top += step;
    }

    // Hairline border inside the edge: a capsule for one line, rounded for more.
    const QRectF edge = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    // The half-pixel inset keeps the one-wide stroke inside the widget. A pill of 40 has an edge
    // 39 high and a radius of 19.5, a full capsule; one of 56 is held at 20.
    const qreal radius = std::min(cornerRadius, edge.height() / 2.0);
    QPainterPath outline;
    outline.addRoundedRect(edge, radius, radius);
    p.setPen(QPen(QuietPalette::hairlineBorder(pal), 1.0));
    p.setBrush(Qt::NoBrush);
    p.drawPath(outline);
}

} // namespace qm
