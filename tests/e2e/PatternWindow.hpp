#pragma once

// A window of another process that shows known pixels, for the capture tests: four
// coloured quadrants under a one-pixel black grid, or lines of text on white. The test
// binary starts itself with "--pattern-window <kind>" (kind "quadrants" or "text") to
// get one; it is a Qt application of its own, managed by the window manager.

#include <QApplication>
#include <QFont>
#include <QPainter>
#include <QStringList>
#include <QWidget>
#include <cstring>

namespace qm::e2e {

struct PatternText {
    QString text;
    QString family;
    int pixelSize;
    int top; // of the line's box, from the window's top
};

// The lines of the text kind: the first two read "2 lines · 8 chars" together.
inline QList<PatternText> patternTexts()
{
    return {
        {QStringLiteral("Total"), QStringLiteral("DejaVu Sans"), 28, 20},
        {QStringLiteral("合计"), QStringLiteral("Noto Sans CJK SC"), 28, 70},
        {QStringLiteral("這是一個測試"), QStringLiteral("Noto Sans CJK TC"), 28, 140},
        {QStringLiteral("Invoice 2024 发票 total"), QStringLiteral("Noto Sans CJK SC"), 26, 210},
    };
}

inline constexpr int patternGrid = 16;
inline constexpr QSize patternSize(640, 480);

// The colour of a pixel of the quadrants kind, in window coordinates.
inline QRgb quadrantPixel(int x, int y)
{
    if (x % patternGrid == 0 || y % patternGrid == 0) {
        return qRgb(0, 0, 0);
    }
    const bool right = x >= patternSize.width() / 2;
    const bool bottom = y >= patternSize.height() / 2;
    if (!bottom) {
        return right ? qRgb(40, 170, 90) : qRgb(220, 60, 50);
    }
    return right ? qRgb(240, 200, 40) : qRgb(50, 90, 210);
}

class PatternWidget final : public QWidget {
public:
    explicit PatternWidget(bool text) : text_(text)
    {
        setWindowTitle(text ? QStringLiteral("qm-pattern-text") : QStringLiteral("qm-pattern-quadrants"));
        setFixedSize(patternSize);
        setAttribute(Qt::WA_OpaquePaintEvent);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        if (text_) {
            painter.fillRect(rect(), Qt::white);
            painter.setPen(Qt::black);
            for (const PatternText& line : patternTexts()) {
                QFont font(line.family);
                font.setPixelSize(line.pixelSize);
                painter.setFont(font);
                painter.drawText(QRect(24, line.top, width() - 48, line.pixelSize * 2), Qt::AlignLeft | Qt::AlignTop,
                                 line.text);
            }
            return;
        }
        QImage image(size(), QImage::Format_RGB32);
        for (int y = 0; y < height(); ++y) {
            for (int x = 0; x < width(); ++x) {
                image.setPixel(x, y, quadrantPixel(x, y));
            }
        }
        painter.drawImage(0, 0, image);
    }

private:
    bool text_;
};

inline int runPatternWindow(int argc, char** argv)
{
    const bool text = argc >= 3 && std::strcmp(argv[2], "text") == 0;
    QApplication app(argc, argv);
    PatternWidget widget(text);
    widget.show();
    return app.exec();
}

} // namespace qm::e2e
