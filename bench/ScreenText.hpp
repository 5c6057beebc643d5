#pragma once

#include <QColor>
#include <QFont>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QStringList>

namespace qm::bench {

// Lines of text as a screen shows them, for the recognition figures: dark on white, or
// light on a dark theme's grey.
inline QImage renderedScreenText(const QStringList& lines, const QString& family, int pixelSize, QSize size,
                                 bool dark)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(dark ? QColor(32, 33, 36) : QColor(Qt::white));
    QPainter painter(&image);
    QFont font(family);
    font.setPixelSize(pixelSize);
    painter.setFont(font);
    painter.setPen(dark ? QColor(232, 234, 237) : QColor(20, 20, 20));
    const double lineStep = QFontMetricsF(font).lineSpacing() * 1.3;
    for (int i = 0; i < lines.size(); ++i)
        painter.drawText(QPointF(24, 30 + lineStep * (i + 0.6)), lines.at(i));
    return image;
}

} // namespace qm::bench
