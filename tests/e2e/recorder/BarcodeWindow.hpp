#pragma once

// A window of another process that counts frames at 60 Hz and paints the count as twelve
// black or white bars (most significant first), so a recording's frames can be read back
// in order. Started as "<test binary> --barcode-window".

#include <QApplication>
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
        connect(&timer_, &QTimer::timeout, this, [this] {
            ++count_;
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
