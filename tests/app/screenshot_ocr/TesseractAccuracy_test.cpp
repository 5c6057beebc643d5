// The real recognizer on rendered screen text: English must come back exactly at every
// size from 14 to 32 px, dark on light and light on dark; the Chinese lines of the
// capture tests must come back in the script they are written in.

#include "app/Modules/Screenshot/TesseractTextRecognizer.hpp"

#include <QFont>
#include <QFontMetricsF>
#include <QPainter>
#include <gtest/gtest.h>

#include "support/QtPrinters.hpp"

namespace qm {
namespace {

QImage rendered(const QString& text, const QString& family, int pixelSize, bool dark)
{
    QFont font(family);
    font.setPixelSize(pixelSize);
    const QFontMetricsF metrics(font);
    QImage image(static_cast<int>(metrics.horizontalAdvance(text)) + 40, pixelSize * 2 + 10, QImage::Format_RGB32);
    image.fill(dark ? QColor(32, 33, 36) : QColor(Qt::white));
    QPainter painter(&image);
    painter.setFont(font);
    painter.setPen(dark ? QColor(232, 234, 237) : QColor(20, 20, 20));
    painter.drawText(image.rect().adjusted(20, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft, text);
    return image;
}

QString read(TesseractTextRecognizer& recognizer, const QImage& image)
{
    const RecognitionOutcome outcome = recognizer.recognize(image);
    const auto* text = std::get_if<QString>(&outcome);
    return text ? *text : QStringLiteral("<failed: %1>").arg(std::get<RecognitionFailure>(outcome).description);
}

TEST(TesseractAccuracy, EnglishComesBackExactlyAtEverySizeDarkOnLightAndLightOnDark)
{
    TesseractTextRecognizer recognizer;
    const QString sentence = QStringLiteral("Invoice total: $1,299.50 (due 2024-05-01) over the lazy dog");
    for (const bool dark : {false, true}) {
        for (int size = 14; size <= 32; size += 2) {
            EXPECT_EQ(read(recognizer, rendered(sentence, QStringLiteral("DejaVu Sans"), size, dark)), sentence)
                << size << (dark ? " light on dark" : " dark on light");
        }
    }
}

TEST(TesseractAccuracy, ChineseLinesComeBackInTheirOwnScript)
{
    TesseractTextRecognizer recognizer;
    const struct {
        const char* text;
        const char* family;
    } lines[] = {
        {"合计", "Noto Sans CJK SC"},
        {"這是一個測試", "Noto Sans CJK TC"},
        {"Invoice 2024 发票 total", "Noto Sans CJK SC"},
    };
    for (const auto& line : lines) {
        for (const int size : {20, 28}) {
            EXPECT_EQ(
                read(recognizer, rendered(QString::fromUtf8(line.text), QString::fromLatin1(line.family), size, false)),
                QString::fromUtf8(line.text))
                << size;
        }
    }
}

} // namespace
} // namespace qm
