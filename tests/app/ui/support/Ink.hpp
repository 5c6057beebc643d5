#pragma once

// What a widget painted, reduced to its ink: the pixels that differ from the background
// around them. A line of text becomes the runs of its ink, its words in the order they
// stand, which compare across two drawings whatever fraction of a pixel each began at.

#include <QImage>
#include <QList>
#include <QRect>

#include <cstdlib>
#include <utility>

namespace qm::test {

// Whether a pixel stands out from the background colour.
inline bool isInk(QRgb pixel, QRgb background)
{
    return std::abs(qRed(pixel) - qRed(background)) + std::abs(qGreen(pixel) - qGreen(background))
        + std::abs(qBlue(pixel) - qBlue(background))
        > 90;
}

// The smallest rectangle of `area` holding all its ink; the background is the colour of
// the area's top-left pixel. Empty when there is none.
inline QRect inkBounds(const QImage& image, QRect area = {})
{
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    if (area.isNull())
        area = argb.rect();
    area &= argb.rect();
    const QRgb background = argb.pixel(area.topLeft());
    QRect bounds;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (isInk(argb.pixel(x, y), background))
                bounds |= QRect(x, y, 1, 1);
    return bounds;
}

// The runs of ink in `area` from left to right, as their first and last columns, split
// where at least `gap` columns hold none: the words of a line of text in the order they
// stand. The background is the colour of the area's top-left pixel.
inline QList<std::pair<int, int>> inkSpans(const QImage& image, QRect area, int gap = 3)
{
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    area &= argb.rect();
    const QRgb background = argb.pixel(area.topLeft());
    QList<std::pair<int, int>> spans;
    int start = -1;
    int last = -1;
    for (int x = area.left(); x <= area.right() + 1; ++x) {
        bool inked = false;
        for (int y = area.top(); x <= area.right() && y <= area.bottom() && !inked; ++y)
            inked = isInk(argb.pixel(x, y), background);
        if (inked) {
            if (start < 0)
                start = x;
            last = x;
        } else if (start >= 0 && (x - last >= gap || x > area.right())) {
            spans.append({start, last});
            start = -1;
        }
    }
    return spans;
}

// The widths of those runs.
inline QList<int> inkRuns(const QImage& image, QRect area, int gap = 3)
{
    QList<int> widths;
    for (const auto& [first, last] : inkSpans(image, area, gap))
        widths << last - first + 1;
    return widths;
}

// Whether two lists of runs match, each width within `slack` pixels: the same words in
// the same order, wherever a fraction of a pixel put them.
inline bool sameRuns(const QList<int>& a, const QList<int>& b, int slack = 2)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i)
        if (std::abs(a[i] - b[i]) > slack)
            return false;
    return true;
}

} // namespace qm::test
