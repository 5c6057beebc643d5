// The real recognizer on rendered screen text: English must come back exactly at every
// size from 14 to 32 px, dark on light and light on dark, also with annotations drawn
// over the capture; the Chinese lines of the capture tests must come back in the script
// they are written in.

#include "app/Modules/Screenshot/AnnotationColorOption.hpp"
#include "app/Modules/Screenshot/AnnotationSessionModel.hpp"
#include "app/Modules/Screenshot/TesseractTextRecognizer.hpp"

#include <QDir>
#include <QFont>
#include <QFontMetricsF>
#include <QPainter>
#include <gtest/gtest.h>
#include <thread>

#include <pthread.h>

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
    if (text)
        return *text;
    const RecognitionFailure& failure = std::get<RecognitionFailure>(outcome);
    return QStringLiteral("<failed: %1 %2>").arg(static_cast<int>(failure.kind)).arg(failure.detail);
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

TEST(TesseractAccuracy, LatinTextUnderAStampAndAnArrowIsStillReadAsLatin)
{
    // The arrow's head and the stamp's circle come out as stray Han characters.
    TesseractTextRecognizer recognizer;
    const QString text = QStringLiteral("Invoice total 4218");
    const QColor red = AnnotationColorOption::palette()[0].color;
    const struct {
        const char* family;
        int size;
        bool dark;
    } captures[] = {
        {"Noto Sans", 13, false},   {"Noto Sans", 15, false}, {"DejaVu Sans", 11, false},
        {"DejaVu Sans", 13, false}, {"Noto Sans", 13, true},  {"DejaVu Sans", 15, true},
    };
    for (const auto& c : captures) {
        const QSize size(c.size * 20, c.size * 3);
        QImage capture(size, QImage::Format_RGB32);
        capture.fill(c.dark ? QColor(32, 33, 36) : QColor(Qt::white));
        {
            QPainter painter(&capture);
            QFont font(QString::fromLatin1(c.family));
            font.setPixelSize(c.size);
            painter.setFont(font);
            painter.setPen(c.dark ? QColor(232, 234, 237) : QColor(20, 20, 20));
            painter.drawText(capture.rect().adjusted(c.size * 3, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft, text);
        }
        AnnotationSessionModel annotated(capture, QSizeF(size));
        annotated.commitShape(StampShape{QPointF(c.size * 1.5, c.size * 1.5), 1, red, 12});
        annotated.commitShape(
            ArrowShape{QPointF(size.width() - 4, size.height() - 4), QPointF(c.size * 14, c.size * 1.6), red, 3});
        const std::optional<QImage> rendered = annotated.renderFinalImage();
        ASSERT_TRUE(rendered.has_value());
        EXPECT_TRUE(read(recognizer, *rendered).contains(text))
            << c.family << " " << c.size << (c.dark ? " light on dark: " : ": ")
            << read(recognizer, *rendered).toStdString();
    }
}

// The threads of this process with this name; a thread takes its maker's name.
qsizetype threadsNamed(const QByteArray& name)
{
    const QDir tasks(QStringLiteral("/proc/self/task"));
    qsizetype count = 0;
    for (const QString& task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile comm(tasks.filePath(task + QStringLiteral("/comm")));
        count += comm.open(QIODevice::ReadOnly) && comm.readAll().trimmed() == name ? 1 : 0;
    }
    return count;
}

// Threads of Tesseract's own would spin on the cores of a busy machine: a recognition is
// read on the thread that asks for it alone, whichever thread that is (a worker that ends
// after each one hands the next to a new thread).
TEST(TesseractAccuracy, ARecognitionStartsNoThreadWhicheverThreadRunsIt)
{
    TesseractTextRecognizer recognizer;
    const QString sentence = QStringLiteral("Quarterly report: revenue 4,210 up 12%");
    const QImage image = rendered(sentence, QStringLiteral("DejaVu Sans"), 22, false);
    const QByteArray caller = "ocr-caller";
    for (int run = 1; run <= 3; ++run) {
        QString text;
        qsizetype started = 0;
        std::thread([&] {
            ::pthread_setname_np(::pthread_self(), caller.constData());
            text = read(recognizer, image);
            started = threadsNamed(caller) - 1;
        }).join();
        EXPECT_EQ(text, sentence) << "recognition " << run;
        EXPECT_EQ(started, 0) << "recognition " << run;
    }
}

} // namespace
} // namespace qm
