#pragma once

#include "app/UI/DesignSystem/WholeText.hpp"
#include "app/UI/DesignSystem/WrappedText.hpp"

#include <QColor>
#include <QFont>
#include <QRectF>
#include <QString>

class QPainter;

namespace qm::TilePainting {

// Rounded body with a one-pixel border inside its edge.
void paintBody(QPainter& painter, const QRectF& body, double radius, const QColor& fill, const QColor& border);
// How many lines a tile title takes in `width`: one, or two when it does not fit on one
// (long German words, Arabic), broken between words, so the title is shown whole.
int titleLines(const WrappedText& title, double width);
// The height of a title of `lines` lines over a one-line second text.
int textBlockHeight(int lines, const QFont& titleFont, const QFont& secondFont);
// A title (wrapped to at most two lines) over a one-line second text, 2 px apart, centred
// vertically in their box.
struct TwoLines {
    WholeText title;
    WholeText second;
};
TwoLines placeTwoLines(const QRectF& box, const WrappedText& title, const QString& second, const QFont& secondFont);
// Paints them; what still does not fit ends in an ellipsis.
void paintTwoLines(QPainter& painter, const TwoLines& lines, const WrappedText& title, bool rightToLeft,
                   const QColor& titleColor, const QColor& secondColor);

} // namespace qm::TilePainting
