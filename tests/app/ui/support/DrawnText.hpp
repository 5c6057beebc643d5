#pragma once

// The texts a widget paints, run by run, with where each run starts: which word stands
// left of which, read from the drawing itself rather than from its pixels.

#include <QPaintDevice>
#include <QPaintEngine>
#include <QWidget>

namespace qm::test {

struct DrawnText {
    QString text; // one run: a stretch of one script and direction
    QPointF at;   // its visual start, on the baseline
};

namespace detail {

class TextRecordingEngine final : public QPaintEngine {
public:
    TextRecordingEngine() : QPaintEngine(QPaintEngine::AllFeatures) { }

    bool begin(QPaintDevice*) override { return true; }
    bool end() override { return true; }
    void updateState(const QPaintEngineState&) override { }
    void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override { }
    void drawPolygon(const QPointF*, int, PolygonDrawMode) override { }
    void drawPath(const QPainterPath&) override { }
    void drawTextItem(const QPointF& at, const QTextItem& item) override { drawn.append({item.text(), at}); }
    Type type() const override { return QPaintEngine::User; }

    QList<DrawnText> drawn;
};

class TextRecordingDevice final : public QPaintDevice {
public:
    explicit TextRecordingDevice(QSize size) : size_(size) { }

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
            return 96;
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
};

} // namespace detail

// Every run of text the widget paints (its children too), in the order it paints them.
inline QList<DrawnText> textDrawnBy(QWidget& widget)
{
    detail::TextRecordingDevice device(widget.size());
    widget.render(&device);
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
