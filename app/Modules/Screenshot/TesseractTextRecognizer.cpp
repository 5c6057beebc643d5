#include "app/Modules/Screenshot/TesseractTextRecognizer.hpp"

#include "app/Modules/Screenshot/ChineseScriptChooser.hpp"
#include "app/Modules/Screenshot/OcrImagePreparation.hpp"
#include "app/Modules/Screenshot/RecognizedText.hpp"
#include "core/Engines/UnicodeText.hpp"

#include <QStringList>
#include <omp.h>
#include <tesseract/baseapi.h>
#include <tesseract/ocrclass.h>
#include <tesseract/resultiterator.h>

namespace qm {

namespace {

// The resolution Tesseract is told; prepared screen text is about print size then.
constexpr int assumedResolution = 300;

bool cancelRequested(void* flag, int) { return static_cast<std::atomic<bool>*>(flag)->load(); }

} // namespace

TesseractTextRecognizer::TesseractTextRecognizer() = default;

TesseractTextRecognizer::~TesseractTextRecognizer()
{
    if (api_) {
        api_->End();
    }
}

bool TesseractTextRecognizer::start()
{
    if (started_) {
        return true;
    }
    // One thread: Tesseract's OpenMP teams (which ask for their own sizes) spin on the
    // cores of a busy machine and make a recognition last a hundred times as long. No
    // parallel region of this process is ever active.
    omp_set_max_active_levels(0);
    api_ = std::make_unique<tesseract::TessBaseAPI>();
    if (api_->Init(nullptr, languages, tesseract::OEM_LSTM_ONLY) != 0) {
        api_.reset();
        return false;
    }
    chooser_ = std::make_unique<ChineseScriptChooser>();
    started_ = true;
    return true;
}

bool TesseractTextRecognizer::hasText() const
{
    const std::unique_ptr<char[]> all(api_->GetUTF8Text());
    return all && !UnicodeText::trimmed(QString::fromUtf8(all.get())).isEmpty();
}

bool TesseractTextRecognizer::hasSureHan() const
{
    std::unique_ptr<tesseract::ResultIterator> it(api_->GetIterator());
    if (!it || it->Empty(tesseract::RIL_WORD)) {
        return false;
    }
    do {
        const std::unique_ptr<char[]> word(it->GetUTF8Text(tesseract::RIL_WORD));
        if (word && it->Confidence(tesseract::RIL_WORD) >= sureHanConfidence
            && RecognizedText::hasHan(QString::fromUtf8(word.get()))) {
            return true;
        }
    } while (it->Next(tesseract::RIL_WORD));
    return false;
}

std::optional<TesseractTextRecognizer::Reading> TesseractTextRecognizer::read(const QImage& image,
                                                                              OcrImagePreparation::Scaling scaling)
{
    const OcrImagePreparation::Prepared prepared = OcrImagePreparation::prepare(image, scaling);
    if (prepared.image.isNull()) {
        return std::nullopt;
    }
    const QImage& picture = prepared.image;
    api_->SetImage(picture.constBits(), picture.width(), picture.height(), 1, static_cast<int>(picture.bytesPerLine()));
    api_->SetSourceResolution(assumedResolution);
    tesseract::ETEXT_DESC monitor;
    monitor.cancel = &cancelRequested;
    monitor.cancel_this = &cancelled_;
    // A selected region is read as one block of text; only when that finds nothing is
    // the page's layout analysed (a lone short line can pass for noise).
    api_->SetPageSegMode(tesseract::PSM_SINGLE_BLOCK);
    bool recognized = api_->Recognize(&monitor) == 0 && !cancelled_;
    if (recognized && !hasText()) {
        api_->SetPageSegMode(tesseract::PSM_AUTO);
        recognized = api_->Recognize(&monitor) == 0 && !cancelled_;
    }
    if (!recognized) {
        api_->Clear();
        return std::nullopt;
    }
    Reading reading;
    reading.hasSureHan = hasSureHan();
    QStringList& lines = reading.lines;
    std::unique_ptr<tesseract::ResultIterator> it(api_->GetIterator());
    if (it && !it->Empty(tesseract::RIL_TEXTLINE)) {
        do {
            std::unique_ptr<char[]> raw(it->GetUTF8Text(tesseract::RIL_TEXTLINE));
            if (!raw) {
                continue;
            }
            const QString text = UnicodeText::trimmed(QString::fromUtf8(raw.get())).toString();
            int left = 0;
            int top = 0;
            int right = 0;
            int bottom = 0;
            it->BoundingBox(tesseract::RIL_TEXTLINE, &left, &top, &right, &bottom);
            const QImage part = picture.copy(QRect(QPoint(left, top), QPoint(right - 1, bottom - 1)));
            lines << chooser_->choose(RecognizedText::withoutCjkSpaces(text), part);
        } while (it->Next(tesseract::RIL_TEXTLINE));
    }
    api_->Clear();
    return reading;
}

RecognitionOutcome TesseractTextRecognizer::recognize(const QImage& image)
{
    cancelled_ = false;
    if (!start()) {
        return RecognitionFailure{QStringLiteral(
            "Text recognition needs Tesseract's language data for English, Simplified and Traditional Chinese "
            "(packages tesseract-ocr-eng, tesseract-ocr-chi-sim and tesseract-ocr-chi-tra).")};
    }
    std::optional<Reading> reading = read(image, OcrImagePreparation::forChinese);
    if (reading && !reading->hasSureHan) {
        reading = read(image, OcrImagePreparation::forLatin);
    }
    if (!reading) {
        return RecognitionFailure{QStringLiteral("Text recognition failed.")};
    }
    return reading->lines.join(u'\n');
}

} // namespace qm
