#pragma once

#include <QColor>
#include <QFont>
#include <QRectF>
#include <QString>

class QPainter;

namespace qm::TilePainting {

struct Line {
    QString text;
    QFont font;
    QColor color;
};

// Rounded body with a one-pixel border inside its edge.
void paintBody(QPainter& painter, const QRectF& body, double radius, const QColor& fill, const QColor& border);
// Two one-line texts stacked with 2 px between them, centred vertically, each elided.
void paintTwoLines(QPainter& painter, const QRectF& box, bool rightToLeft, const Line& first, const Line& second);

} // namespace qm::TilePainting
