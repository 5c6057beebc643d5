/*
 * Styles a plain QScrollBar through a style sheet with the palette's colours written into it.
 * Those colours are fixed text, so changeEvent() has to build the sheet again whenever the palette
 * changes. `restyling_` keeps that from looping.
 */
#include "app/UI/DesignSystem/QuietScrollBar.hpp"

#include "app/UI/DesignSystem/QuietAppearance.hpp"

#include <QAbstractScrollArea>
#include <QEvent>

namespace qm {

namespace {

QString rgba(const QColor& color)
{
    // The alpha is written as a fraction with three decimals, 0.22 as 0.220, and the other parts
    // as 0 to 255.
    return QStringLiteral("rgba(%1,%2,%3,%4)")
        .arg(color.red())
        .arg(color.green())
        .arg(color.blue())
        .arg(QString::number(color.alphaF(), 'f', 3));
}

} // namespace

QuietScrollBar::QuietScrollBar(Qt::Orientation orientation, QWidget* parent) : QScrollBar(orientation, parent)
{
    restyle();
}

void QuietScrollBar::install(QAbstractScrollArea* area)
{
    // The area takes ownership of the new bar and deletes the one it had.
    area->setVerticalScrollBar(new QuietScrollBar(Qt::Vertical, area));
    area->setHorizontalScrollBar(new QuietScrollBar(Qt::Horizontal, area));
}

void QuietScrollBar::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::PaletteChange && !restyling_)
        restyle();
    QScrollBar::changeEvent(event);
}

void QuietScrollBar::restyle()
{
    // Setting a style sheet can itself raise a PaletteChange; without the flag, restyle() would
    // call itself again.
    restyling_ = true;
    const QPalette palette = QuietAppearance::appearancePalette(this);
    const QString thumb = rgba(QuietAppearance::primaryAt(palette, 0.22));
    const QString pressed = rgba(QuietAppearance::primaryAt(palette, 0.38));
    const bool vertical = orientation() == Qt::Vertical;
    const QString bar = vertical ? QStringLiteral("vertical") : QStringLiteral("horizontal");
    // %2 is the side across the bar and %4 the side along it: width and height for a vertical bar,
    // swapped for a horizontal one. A length of 0 for the line buttons removes the arrows.
    setStyleSheet(
        QStringLiteral("QScrollBar:%1 { background: transparent; border: none; %2: 10px; margin: 2px; }"
                       "QScrollBar::handle:%1 { background: %3; border-radius: 3px; min-%4: 28px; margin: 1px; }"
                       "QScrollBar::handle:%1:hover, QScrollBar::handle:%1:pressed { background: %5; }"
                       "QScrollBar::add-line:%1, QScrollBar::sub-line:%1 { %4: 0px; border: none; }"
                       "QScrollBar::add-page:%1, QScrollBar::sub-page:%1 { background: none; }")
            .arg(bar, vertical ? QStringLiteral("width") : QStringLiteral("height"), thumb,
                 vertical ? QStringLiteral("height") : QStringLiteral("width"), pressed));
    restyling_ = false;
}

} // namespace qm
