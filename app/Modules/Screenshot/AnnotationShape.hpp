#pragma once

#include <QColor>
#include <QList>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <cstdint>
#include <variant>

namespace qm {

// One drawn element, in image points: origin at the capture's top-left, y down.
struct RectangleShape {
    QRectF rect;
    QColor color;
    double lineWidth = 0;
    bool operator==(const RectangleShape&) const = default;
};

struct EllipseShape {
    QRectF rect; // the bounding box
    QColor color;
    double lineWidth = 0;
    bool operator==(const EllipseShape&) const = default;
};

struct ArrowShape {
    QPointF start; // tail
    QPointF end;   // tip
    QColor color;
    double lineWidth = 0;
    bool operator==(const ArrowShape&) const = default;
};

struct FreehandShape {
    QList<QPointF> points; // in stroke order
    QColor color;
    double lineWidth = 0;
    bool operator==(const FreehandShape&) const = default;
};

struct MosaicShape {
    QRectF rect; // the redacted area
    bool operator==(const MosaicShape&) const = default;
};

struct TextShape {
    QPointF origin; // top-left of the first line
    QString content;
    QColor color;
    double fontSize = 0;
    bool operator==(const TextShape&) const = default;
};

struct StampShape {
    QPointF center;
    std::int64_t number = 0;
    QColor color;
    double radius = 0;
    bool operator==(const StampShape&) const = default;
};

using AnnotationShape =
    std::variant<RectangleShape, EllipseShape, ArrowShape, FreehandShape, MosaicShape, TextShape, StampShape>;

} // namespace qm
