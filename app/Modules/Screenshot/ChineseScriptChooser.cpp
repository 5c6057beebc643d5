/*
 * Decides between the simplified and traditional forms of a recognised line by comparing pictures.
 * choose() has ICU convert the line both ways and scores each distinct reading with likeness().
 * That renders the reading in a fixed font, crops rendering and picture to their ink, scales both
 * to one small grid and correlates them. The reading as recognised starts with a small lead, so
 * near ties leave it in place. The ICU converters are built once with the chooser and reused for
 * every line.
 */
#include "app/Modules/Screenshot/ChineseScriptChooser.hpp"

#include "app/Modules/Screenshot/RecognizedText.hpp"

#include <QFont>
#include <QFontMetricsF>
#include <QPainter>
#include <QStringList>
#include <algorithm>
#include <cmath>
#include <unicode/translit.h>
#include <unicode/unistr.h>
#include <vector>

namespace qm {

namespace {

// Rows in the grid both pictures are reduced to; its width follows the picture's proportions.
constexpr int signatureHeight = 24;
// Added to the score of the line as read, so at 0.80 another reading has to pass 0.82.
constexpr double requiredLead = 0.02;

// The smallest rectangle round the pixels darker than 128, both corners included. Expects one byte
// per pixel; without ink `right` stays -1 and the result is a null rectangle, which callers test
// with isEmpty().
QRect inkBox(const QImage& grey)
{
    int left = grey.width();
    int top = grey.height();
    int right = -1;
    int bottom = -1;
    for (int y = 0; y < grey.height(); ++y) {
        const uchar* row = grey.constScanLine(y);
        for (int x = 0; x < grey.width(); ++x) {
            if (row[x] < 128) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
        }
    }
    return right < 0 ? QRect() : QRect(QPoint(left, top), QPoint(right, bottom));
}

// The inked part scaled to `size`, as a zero-mean unit vector.
std::vector<float> signature(const QImage& grey, QSize size)
{
    std::vector<float> values(static_cast<std::size_t>(size.width()) * size.height(), 0.0f);
    const QRect box = inkBox(grey);
    // Without ink the vector stays all zero, and its dot product with anything is 0.
    if (box.isEmpty()) {
        return values;
    }
    const QImage scaled = grey.copy(box).scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    double mean = 0;
    for (int y = 0; y < size.height(); ++y) {
        for (int x = 0; x < size.width(); ++x) {
            // Turned round so that black weighs 255 and white 0.
            const float ink = 255.0f - scaled.constScanLine(y)[x];
            values[static_cast<std::size_t>(y) * size.width() + x] = ink;
            mean += ink;
        }
    }
    // Taking off the mean and dividing by the length turns the later dot product into a
    // correlation between -1 and 1, so overall darkness and contrast drop out.
    mean /= static_cast<double>(values.size());
    double norm = 0;
    for (float& v : values) {
        v -= static_cast<float>(mean);
        norm += static_cast<double>(v) * v;
    }
    norm = std::sqrt(norm);
    // A box of one even grey has no deviation from its mean; dividing by its zero length would
    // fill the vector with NaN.
    if (norm > 0) {
        for (float& v : values) {
            v = static_cast<float>(v / norm);
        }
    }
    return values;
}

// Black text on white with a margin of `height` at either side and room above and below, so that
// glyphs are not cut off. signature() crops the margins away again.
QImage rendered(const QString& text, int height)
{
    QFont font(QStringLiteral("Noto Sans CJK SC"));
    font.setPixelSize(std::max(height, 4));
    const QFontMetricsF metrics(font);
    QImage image(static_cast<int>(metrics.horizontalAdvance(text)) + 2 * height, 3 * height, QImage::Format_Grayscale8);
    image.fill(255);
    QPainter painter(&image);
    painter.setFont(font);
    painter.setPen(Qt::black);
    painter.drawText(image.rect(), Qt::AlignCenter, text);
    return image;
}

double dot(const std::vector<float>& a, const std::vector<float>& b)
{
    double sum = 0;
    for (std::size_t i = 0; i < a.size() && i < b.size(); ++i) {
        sum += static_cast<double>(a[i]) * b[i];
    }
    return sum;
}

// Null when ICU cannot build the converter; transliterated() then hands the text back unchanged
// and choose() drops it as a duplicate.
std::unique_ptr<icu::Transliterator> transliterator(const char* id)
{
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::Transliterator> made(
        icu::Transliterator::createInstance(icu::UnicodeString::fromUTF8(id), UTRANS_FORWARD, status));
    return U_SUCCESS(status) ? std::move(made) : nullptr;
}

QString transliterated(icu::Transliterator* transliterator, const QString& text)
{
    if (!transliterator) {
        return text;
    }
    // QString and ICU both hold UTF-16, so the units are copied over as they are and converted in
    // place in the copy.
    icu::UnicodeString value(reinterpret_cast<const UChar*>(text.utf16()), static_cast<int32_t>(text.size()));
    transliterator->transliterate(value);
    return QString(reinterpret_cast<const QChar*>(value.getBuffer()), value.length());
}

} // namespace

struct ChineseScriptChooser::Transliterators {
    std::unique_ptr<icu::Transliterator> toSimplified = transliterator("Hant-Hans");
    std::unique_ptr<icu::Transliterator> toTraditional = transliterator("Hans-Hant");
};

ChineseScriptChooser::ChineseScriptChooser() : transliterators_(std::make_unique<Transliterators>()) { }

// Defaulted here because unique_ptr needs the complete Transliterators to delete it.
ChineseScriptChooser::~ChineseScriptChooser() = default;

double ChineseScriptChooser::likeness(const QString& text, const QImage& picture)
{
    const QImage grey = picture.convertToFormat(QImage::Format_Grayscale8);
    const QRect box = inkBox(grey);
    if (box.isEmpty()) {
        return -1;
    }
    // A 120 × 30 ink box gives 120 * 24 / 30 = 96 by 24. The rendering is squeezed into the same
    // size, so the two vectors match element by element.
    const QSize size(std::max(8, box.width() * signatureHeight / std::max(1, box.height())), signatureHeight);
    return dot(signature(grey, size), signature(rendered(text, box.height()), size));
}

QString ChineseScriptChooser::choose(const QString& line, const QImage& picture) const
{
    if (!RecognizedText::hasHan(line) || picture.isNull()) {
        return line;
    }
    QStringList readings{line};
    for (icu::Transliterator* t : {transliterators_->toSimplified.get(), transliterators_->toTraditional.get()}) {
        // A line already in one script converts to itself there and is not added twice.
        if (const QString other = transliterated(t, line); !readings.contains(other)) {
            readings.append(other);
        }
    }
    if (readings.size() == 1) {
        return line;
    }
    QString best = line;
    // The lead applies to the first comparison alone: from 0.80 the bar is 0.82, and once a
    // reading wins with 0.85 the next has to beat 0.85. With no ink in the picture every score is
    // -1, so the line stays.
    double bestLikeness = likeness(line, picture) + requiredLead;
    for (qsizetype i = 1; i < readings.size(); ++i) {
        if (const double value = likeness(readings[i], picture); value > bestLikeness) {
            bestLikeness = value;
            best = readings[i];
        }
    }
    return best;
}

} // namespace qm
