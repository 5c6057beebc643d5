/*
 * Measures a text, wraps it if asked and paints it, with the measurements kept in `advance_` and
 * `wrapped_` until something makes them stale. A change of text, font or direction goes through
 * forgetLayout() before updateGeometry(), or the layout would be given old sizes. heightForWidth()
 * and paintEvent() cap the width in the same way and take their lines from wrappedLines(), so the
 * height asked for matches the lines drawn.
 */
#include "app/UI/DesignSystem/QuietLabel.hpp"

#include "app/UI/DesignSystem/QuietAppearance.hpp"
#include "app/UI/DesignSystem/WrappedText.hpp"

#include <QEvent>
#include <QPainter>
#include <QStyle>
#include <cmath>

namespace qm {

QuietLabel::QuietLabel(const QString& text, QWidget* parent)
    : QuietLabel(text, 13, QFont::Normal, &QuietAppearance::primary, parent)
{ }

QuietLabel::QuietLabel(const QString& text, double pixelSize, QFont::Weight weight, ColorFunction color,
                       QWidget* parent)
    : QWidget(parent), text_(text), color_(std::move(color))
{
    setFont(QuietAppearance::font(pixelSize, weight));
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void QuietLabel::setText(const QString& text)
{
    if (text == text_)
        return;
    text_ = text;
    forgetLayout();
    updateGeometry();
    update();
}

void QuietLabel::setColor(ColorFunction color)
{
    color_ = std::move(color);
    update();
}

void QuietLabel::setStrikeOut(bool strikeOut)
{
    if (font().strikeOut() == strikeOut)
        return;
    QFont f = font();
    f.setStrikeOut(strikeOut);
    // setFont() sends a FontChange event, and changeEvent() then drops the measurements, so
    // nothing is reset here.
    setFont(f);
}

void QuietLabel::setWordWrap(bool wrap, int maxLines)
{
    wrap_ = wrap;
    maxLines_ = maxLines;
    forgetLayout();
    QSizePolicy policy = sizePolicy();
    policy.setHeightForWidth(wrap);
    // A single line has the one height its font gives; a wrapped text's height depends on its
    // width, so the layout may vary it.
    policy.setVerticalPolicy(wrap ? QSizePolicy::Preferred : QSizePolicy::Fixed);
    setSizePolicy(policy);
    updateGeometry();
}

void QuietLabel::setOwnDirection(bool own)
{
    if (own == ownDirection_)
        return;
    ownDirection_ = own;
    forgetLayout();
    updateGeometry();
    update();
}

Qt::LayoutDirection QuietLabel::textDirection() const
{
    if (!ownDirection_)
        return layoutDirection();
    return text_.isRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight;
}

void QuietLabel::setAlignment(Qt::Alignment alignment)
{
    alignment_ = alignment;
    update();
}

void QuietLabel::setMaximumTextWidth(int width)
{
    // The wrapped text can stay: the width is passed with every request for lines.
    maxTextWidth_ = width;
    updateGeometry();
}

QColor QuietLabel::currentColor() const
{
    const QPalette palette = QuietAppearance::appearancePalette(this);
    // An empty colour function falls back to the primary text colour.
    return color_ ? color_(palette) : QuietAppearance::primary(palette);
}

void QuietLabel::forgetLayout()
{
    // -1 means not measured yet; a measured advance is never negative, since an empty text gives
    // 1.
    advance_ = -1;
    wrapped_.reset();
}

const WrappedText& QuietLabel::wrapped() const
{
    if (!wrapped_)
        wrapped_.emplace(text_, font());
    return *wrapped_;
}

QStringList QuietLabel::wrappedLines(int width) const { return wrapped().lines(width, maxLines_); }

QSize QuietLabel::sizeHint() const
{
    const QFontMetrics metrics = fontMetrics();
    if (advance_ < 0)
        advance_ = metrics.horizontalAdvance(text_) + 1;
    const int advance = advance_;
    if (!wrap_)
        return {advance, metrics.height()};
    // With an advance of 400 and a cap of 280 the hint is 280 wide and as high as the lines
    // wrapped at 280; without a cap it is the whole text's advance.
    const int width = maxTextWidth_ > 0 ? std::min(advance, maxTextWidth_) : advance;
    return {width, heightForWidth(width)};
}

QSize QuietLabel::minimumSizeHint() const
{
    const QFontMetrics metrics = fontMetrics();
    // Wrapped, no narrower than its widest word: a word breaks only when a line cannot
    // hold it.
    if (wrap_)
        return {std::min(sizeHint().width(), static_cast<int>(std::ceil(wrapped().widestWord()))), metrics.height()};
    // Room for one wide letter and the ellipsis, but a shorter text asks for no more than its own
    // width.
    return {std::min(sizeHint().width(), metrics.horizontalAdvance(QStringLiteral("M…"))), metrics.height()};
}

int QuietLabel::heightForWidth(int width) const
{
    if (!wrap_)
        return fontMetrics().height();
    const int usable = maxTextWidth_ > 0 ? std::min(width, maxTextWidth_) : width;
    const auto lines = wrappedLines(usable);
    // At least one line, so an empty label still keeps a line's height.
    return std::max<qsizetype>(1, lines.size()) * fontMetrics().lineSpacing();
}

void QuietLabel::paintEvent(QPaintEvent*)
{
    if (text_.isEmpty())
        return;
    QPainter painter(this);
    // Every line in the text's direction: in Arabic a line of ours that starts with a
    // Latin word still reads from the right.
    painter.setLayoutDirection(textDirection());
    painter.setOpacity(QuietAppearance::enabledOpacity(this));
    painter.setFont(font());
    painter.setPen(currentColor());
    // The side comes from the UI's direction, not the text's, so a left-to-right path in a
    // right-to-left UI still stands on the right. The mask keeps Qt::AlignAbsolute, which stops
    // the painter, set to the text's direction, from swapping the side again.
    const Qt::Alignment horizontal = QStyle::visualAlignment(layoutDirection(), alignment_) & Qt::AlignHorizontal_Mask;
    const QFontMetrics metrics = fontMetrics();
    if (!wrap_) {
        const QString shown = metrics.elidedText(text_, elideMode_, width());
        painter.drawText(rect(), int(horizontal | Qt::AlignVCenter) | Qt::TextSingleLine, shown);
        return;
    }
    int usable = width();
    int left = 0;
    if (maxTextWidth_ > 0 && usable > maxTextWidth_) {
        usable = maxTextWidth_;
        // The capped block is placed by hand: in a label 400 wide with a cap of 280, `left` is 60
        // when centred, 120 on the right and 0 on the left.
        if (horizontal & Qt::AlignHCenter)
            left = (width() - usable) / 2;
        else if (horizontal & Qt::AlignRight)
            left = width() - usable;
    }
    int y = 0;
    for (const QString& line : wrappedLines(usable)) {
        painter.drawText(QRect(left, y, usable, metrics.lineSpacing()), int(horizontal | Qt::AlignVCenter), line);
        y += metrics.lineSpacing();
    }
}

void QuietLabel::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::FontChange || event->type() == QEvent::LayoutDirectionChange) {
        forgetLayout();
        updateGeometry();
    }
    QWidget::changeEvent(event);
}

} // namespace qm
