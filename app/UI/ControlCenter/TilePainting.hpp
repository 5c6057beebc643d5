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
// How many lines a tile title takes in `width`: one, or two when it does not fit on one
// (long German words, Arabic), so the title is shown whole.
int titleLines(const QString& title, const QFont& font, double width);
// The height of a title of `lines` lines over a one-line second text.
int textBlockHeight(int lines, const QFont& titleFont, const QFont& secondFont);
// The title (wrapped to at most two lines) over a one-line second text, 2 px apart,
// centred vertically; what still does not fit ends in an ellipsis.
void paintTwoLines(QPainter& painter, const QRectF& box, bool rightToLeft, const Line& first, const Line& second);

} // namespace qm::TilePainting
