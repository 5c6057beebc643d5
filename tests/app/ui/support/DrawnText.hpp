#pragma once

// The texts a widget paints, run by run, with where each run starts and where its letters
// lie: which word stands left of which, and whether a letter lies past an edge, read from
// the drawing itself rather than from its pixels.

#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QWidget>

#include <limits>

namespace qm::test {

struct DrawnText {
    QString text; // one run: a stretch of one script and direction
    QPointF at;   // its visual start, on the baseline, as the painter placed it
    // On the device: the run from its start to its end, its font's ascent to its descent;
    // and what the painter's clip lets show (everything when it has none).
    QRectF box;
    QRectF shown;
};

namespace detail {

class TextRecordingEngine final : public QPaintEngine {
public:
    TextRecordingEngine() : QPaintEngine(QPaintEngine::AllFeatures) { }

    bool begin(QPaintDevice*) override { return true; }
    bool end() override { return true; }
    void updateState(const QPaintEngineState& state) override
    {
        if (state.state() & QPaintEngine::DirtyTransform)
            toDevice_ = state.transform();
    }
    void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override { }
    void drawPolygon(const QPointF*, int, PolygonDrawMode) override { }
    void drawPath(const QPainterPath&) override { }
    void drawTextItem(const QPointF& at, const QTextItem& item) override
    {
        const QRectF box(at.x(), at.y() - item.ascent(), item.width(), item.ascent() + item.descent());
        constexpr qreal everywhere = std::numeric_limits<int>::max() / 2;
        const QRectF shown = painter() != nullptr && painter()->hasClipping()
            ? toDevice_.mapRect(painter()->clipBoundingRect())
            : QRectF(-everywhere, -everywhere, 2 * everywhere, 2 * everywhere);
        drawn.append({item.text(), at, toDevice_.mapRect(box), shown});
    }
    Type type() const override { return QPaintEngine::User; }

    QList<DrawnText> drawn;

private:
    QTransform toDevice_;
};

class TextRecordingDevice final : public QPaintDevice {
public:
    TextRecordingDevice(QSize size, int dpi) : size_(size), dpi_(dpi) { }

    QPaintEngine* paintEngine() const override { return &engine; }
    int metric(PaintDeviceMetric metric) const override
    {
        switch (metric) {
        case PdmWidth:
            return size_.width();
        case PdmHeight:
            return size_.height();
        case PdmDepth:
            return 32;
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY:
            return dpi_;
        case PdmDevicePixelRatio:
            return 1;
        case PdmDevicePixelRatioScaled:
            return static_cast<int>(QPaintDevice::devicePixelRatioFScale());
        default:
            return QPaintDevice::metric(metric);
        }
    }

    mutable TextRecordingEngine engine;

private:
    QSize size_;
    int dpi_;
};

} // namespace detail

// Every run of text the widget paints (its children too, unless `children` is false), in
// the order it paints them.
inline QList<DrawnText> textDrawnBy(QWidget& widget, bool children = true)
{
    detail::TextRecordingDevice device(widget.size(), widget.logicalDpiY());
    widget.render(&device, QPoint(), QRegion(),
                  children ? QWidget::RenderFlags(QWidget::DrawChildren) : QWidget::RenderFlags());
    return device.engine.drawn;
}

// Every run `paint` draws with a painter on a device of `size` (a view's row, drawn by
// its delegate).
template <typename Paint> QList<DrawnText> textDrawnOn(QSize size, int dpi, Paint paint)
{
    detail::TextRecordingDevice device(size, dpi);
    {
        QPainter painter(&device);
        paint(painter);
    }
    return device.engine.drawn;
}

// The first run that holds `part`; a run at the origin when there is none.
inline DrawnText runHolding(const QList<DrawnText>& drawn, const QString& part)
{
    for (const DrawnText& run : drawn)
        if (run.text.contains(part))
            return run;
    return {};
}

} // namespace qm::test
