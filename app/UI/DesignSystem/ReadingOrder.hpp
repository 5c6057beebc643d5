#pragma once

#include <QRectF>
#include <Qt>

namespace qm {

// Places the parts of a painted row or card in `content`: each is given from the leading
// edge as in a left-to-right language, and mirrored for right-to-left. A value.
class ReadingOrder {
public:
    ReadingOrder(const QRectF& content, Qt::LayoutDirection direction)
        : content_(content), mirrored_(direction == Qt::RightToLeft)
    { }

    // The box from `left`, `width` wide, and from `top`, `height` high.
    QRectF box(double left, double width, double top, double height) const
    {
        return QRectF(mirrored_ ? content_.right() - (left - content_.left()) - width : left, top, width, height);
    }
    // The same over the content's whole height.
    QRectF column(double left, double width) const { return box(left, width, content_.top(), content_.height()); }

private:
    QRectF content_;
    bool mirrored_;
};

} // namespace qm
