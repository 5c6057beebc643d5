#pragma once

// A window of another process that counts sixtieths of a second since it started and paints
// the count as twelve black or white bars (most significant first), so a recording's frames can be read back
// in order. How many different pictures it has painted so far stands in its _QM_PICTURES
// property (a busy machine paints fewer). Started as "<test binary> --barcode-window".

#include <QApplication>
#include <QElapsedTimer>
#include <QPainter>
#include <QTimer>
#include <QWidget>
#include <xcb/xcb.h>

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
            const int count = static_cast<int>(clock_.elapsed() * 60 / 1000);
            if (count == count_)
                return;
            count_ = count;
            repaint();
            ++pictures_;
            tellPictures();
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
    void tellPictures()
    {
        auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
        if (!x11)
            return;
        xcb_connection_t* c = x11->connection();
        if (!atom_) {
            xcb_intern_atom_reply_t* reply =
                xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, 12, "_QM_PICTURES"), nullptr);
            atom_ = reply ? reply->atom : 0;
            free(reply);
        }
        const auto value = static_cast<std::uint32_t>(pictures_);
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, static_cast<xcb_window_t>(winId()), atom_, XCB_ATOM_CARDINAL,
                            32, 1, &value);
        xcb_flush(c);
    }

    QElapsedTimer clock_;
    QTimer timer_;
    int count_ = 0;
    int pictures_ = 0;
    xcb_atom_t atom_ = 0;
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
