/*
 * Shrinks the font of an empty field until its placeholder fits, and returns to the full font once
 * there is text. fit does this whenever the text, the size or the font changes, and before
 * painting if the placeholder is new. It starts from ownFont_ each time, so shrinking does not add
 * up. ownFont_ and ownHeight_ keep the state at the full font, and fitting_ stops fit's own font
 * change from overwriting them.
 */
#include "app/UI/DesignSystem/FittedPlaceholderLineEdit.hpp"

#include <QEvent>
#include <QFontInfo>
#include <QFontMetrics>
#include <QStyle>
#include <QStyleOptionFrame>

#include <algorithm>

namespace qm {

namespace {

// QLineEdit keeps this much clear at each side of its text.
constexpr int lineEditHorizontalMargin = 2;

} // namespace

FittedPlaceholderLineEdit::FittedPlaceholderLineEdit(int smallestPixelSize, QWidget* parent)
    : QLineEdit(parent), smallestPixelSize_(smallestPixelSize), ownFont_(font())
{
    // The height at the full font is kept so that a shrunken font does not make the field lower;
    // both size hints use it as their least height.
    ownHeight_ = QLineEdit::sizeHint().height();
    connect(this, &QLineEdit::textChanged, this, &FittedPlaceholderLineEdit::fit);
}

QSize FittedPlaceholderLineEdit::sizeHint() const
{
    QSize size = QLineEdit::sizeHint();
    size.setHeight(std::max(size.height(), ownHeight_));
    const QString placeholder = placeholderText();
    if (placeholder.isEmpty())
        return size;
    // The room grows with the field one for one; what is not room is the frame's.
    const int needed = QFontMetrics(smallestFont()).horizontalAdvance(placeholder);
    // A field 200 wide with 180 of room has a frame part of 20, so a placeholder 230 wide in the
    // smallest font asks for 250.
    const int frame = width() - placeholderRoom(width());
    size.setWidth(std::max(size.width(), needed + frame));
    return size;
}

QSize FittedPlaceholderLineEdit::minimumSizeHint() const
{
    QSize size = QLineEdit::minimumSizeHint();
    size.setHeight(std::max(size.height(), ownHeight_));
    return size;
}

void FittedPlaceholderLineEdit::changeEvent(QEvent* event)
{
    QLineEdit::changeEvent(event);
    // setFont in fit comes straight back here. Without the flag the shrunken font would be stored
    // as ownFont_, and the field could not grow back.
    if (event->type() == QEvent::FontChange && !fitting_) {
        ownFont_ = font();
        ownHeight_ = QLineEdit::sizeHint().height();
        updateGeometry();
        fit();
    }
}

void FittedPlaceholderLineEdit::resizeEvent(QResizeEvent* event)
{
    QLineEdit::resizeEvent(event);
    fit();
}

void FittedPlaceholderLineEdit::paintEvent(QPaintEvent* event)
{
    // setPlaceholderText() tells no one: a new placeholder is fitted before it is drawn.
    if (placeholderText() != fittedPlaceholder_) {
        updateGeometry();
        fit();
    }
    QLineEdit::paintEvent(event);
}

int FittedPlaceholderLineEdit::placeholderRoom(int width) const
{
    QStyleOptionFrame option;
    initStyleOption(&option);
    // Keeps any difference between the widget's width and the option's, so the style measures the
    // width asked for.
    option.rect.setWidth(width - (rect().width() - option.rect.width()));
    const QRect contents = style()->subElementRect(QStyle::SE_LineEditContents, &option, this);
    return contents.marginsRemoved(textMargins()).width() - 2 * lineEditHorizontalMargin;
}

QFont FittedPlaceholderLineEdit::smallestFont() const
{
    QFont smallest = ownFont_;
    // Never larger than the field's own font: with a limit of 12 and an own size of 11 this gives
    // 11, and fit has nothing to shrink.
    smallest.setPixelSize(std::min(smallestPixelSize_, QFontInfo(ownFont_).pixelSize()));
    return smallest;
}

void FittedPlaceholderLineEdit::fit()
{
    fittedPlaceholder_ = placeholderText();
    QFont wanted = ownFont_;
    if (text().isEmpty() && !fittedPlaceholder_.isEmpty()) {
        const int room = placeholderRoom(width());
        const int smallest = smallestFont().pixelSize();
        // Goes down a pixel at a time and stops at the first size that fits: from 13 with a limit
        // of 10 it tests 13, 12 and 11, then takes 10 even if that is still too wide. QFontInfo
        // gives pixels also for a font set in points, whose own pixelSize() is -1.
        for (int size = QFontInfo(ownFont_).pixelSize();
             size > smallest && QFontMetrics(wanted).horizontalAdvance(fittedPlaceholder_) > room; --size)
            wanted.setPixelSize(size - 1);
    }
    if (font() == wanted)
        return;
    fitting_ = true;
    setFont(wanted);
    fitting_ = false;
}

} // namespace qm
