#pragma once

// A window of another process that counts sixtieths of a second since it started and paints
// the count as twelve black or white bars (most significant first), so a recording's frames can be read back
// in order. Started as "<test binary> --barcode-window".

#include <QApplication>
#include <QElapsedTimer>
#include <QPainter>
#include <QTimer>
#include <QWidget>

namespace qm::e2e {

inline constexpr int barcodeBits = 12;
inline constexpr QSize barcodeSize(480, 240);

class BarcodeWidget final : public QWidget {
public:
    BarcodeWidget()
    {
        setWindowTitle(QStringLiteral("qm-barcode"));
        setFixedSize(barcodeSize);
        setAttribute(Qt::WA_OpaquePaintEvent);
        // Counted from the clock, not from ticks: a busy machine skips ticks, and a pause
        // must still read as the time it lasted.
        clock_.start();
        connect(&timer_, &QTimer::timeout, this, [this] {
            count_ = static_cast<int>(clock_.elapsed() * 60 / 1000);
            repaint();
        });
        timer_.setTimerType(Qt::PreciseTimer);
        timer_.start(1000 / 60);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        const int bar = width() / barcodeBits;
        for (int i = 0; i < barcodeBits; ++i) {
            const bool on = (count_ >> (barcodeBits - 1 - i)) & 1;
            p.fillRect(i * bar, 0, bar, height(), on ? Qt::white : Qt::black);
        }
    }

private:
    QElapsedTimer clock_;
    QTimer timer_;
    int count_ = 0;
};

inline int runBarcodeWindow(int argc, char** argv)
{
    QApplication app(argc, argv);
    BarcodeWidget widget;
    widget.move(100, 100);
    widget.show();
    return app.exec();
}

} // namespace qm::e2e
