#include "app/Modules/Screenshot/TesseractTextRecognizer.hpp"

#include "app/Modules/Screenshot/ChineseScriptChooser.hpp"
#include "app/Modules/Screenshot/OcrImagePreparation.hpp"
#include "app/Modules/Screenshot/RecognizedText.hpp"
#include "app/Modules/Screenshot/TesseractLibrary.hpp"
#include "core/Engines/UnicodeText.hpp"

#include <QStringList>
#include <algorithm>

namespace qm {

namespace {

// The resolution Tesseract is told; prepared screen text is about print size then.
constexpr int assumedResolution = 300;

bool cancelRequested(void* flag, int) { return static_cast<std::atomic<bool>*>(flag)->load(); }

// Text Tesseract made, freed by Tesseract.
struct TesseractTextDeleter {
    void operator()(char* text) const { tesseractFunctions().TessDeleteText(text); }
};
using TesseractText = std::unique_ptr<char, TesseractTextDeleter>;

struct TesseractMonitorDeleter {
    void operator()(ETEXT_DESC* monitor) const { tesseractFunctions().TessMonitorDelete(monitor); }
};

struct TesseractIteratorDeleter {
    void operator()(TessResultIterator* iterator) const { tesseractFunctions().TessResultIteratorDelete(iterator); }
};

} // namespace

void TesseractTextRecognizer::EngineDeleter::operator()(tesseract::TessBaseAPI* api) const
{
    tesseractFunctions().TessBaseAPIEnd(api);
    tesseractFunctions().TessBaseAPIDelete(api);
}

TesseractTextRecognizer::TesseractTextRecognizer() = default;

TesseractTextRecognizer::~TesseractTextRecognizer() = default;

std::optional<RecognitionFailure> TesseractTextRecognizer::start()
{
    if (api_) {
        return std::nullopt;
    }
    const auto loaded = loadTesseract();
    if (const auto* problem = std::get_if<QString>(&loaded)) {
        return RecognitionFailure{RecognitionFailure::Kind::engineMissing, *problem};
    }
    const TesseractFunctions& f = *std::get<const TesseractFunctions*>(loaded);
    std::unique_ptr<tesseract::TessBaseAPI, EngineDeleter> api(f.TessBaseAPICreate());
    if (!api || f.TessBaseAPIInit2(api.get(), nullptr, languages, tesseract::OEM_LSTM_ONLY) != 0) {
        return RecognitionFailure{RecognitionFailure::Kind::languageDataMissing};
    }
    api_ = std::move(api);
    chooser_ = std::make_unique<ChineseScriptChooser>();
    return std::nullopt;
}

bool TesseractTextRecognizer::hasText() const
{
    const TesseractText all(tesseractFunctions().TessBaseAPIGetUTF8Text(api_.get()));
    return all && !UnicodeText::trimmed(QString::fromUtf8(all.get())).isEmpty();
}

bool TesseractTextRecognizer::hasSureHan() const
{
    const TesseractFunctions& f = tesseractFunctions();
    const std::unique_ptr<TessResultIterator, TesseractIteratorDeleter> it(f.TessBaseAPIGetIterator(api_.get()));
    if (!it) {
        return false;
    }
    do {
        // An empty page's first word reads as null.
        const TesseractText word(f.TessResultIteratorGetUTF8Text(it.get(), tesseract::RIL_WORD));
        if (word && f.TessResultIteratorConfidence(it.get(), tesseract::RIL_WORD) >= sureHanConfidence
            && RecognizedText::hasHan(QString::fromUtf8(word.get()))) {
            return true;
        }
    } while (f.TessResultIteratorNext(it.get(), tesseract::RIL_WORD));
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
    const TesseractFunctions& f = tesseractFunctions();
    tesseract::TessBaseAPI* api = api_.get();
    f.TessBaseAPISetImage(api, picture.constBits(), picture.width(), picture.height(), 1,
                          static_cast<int>(picture.bytesPerLine()));
    f.TessBaseAPISetSourceResolution(api, assumedResolution);
    const std::unique_ptr<ETEXT_DESC, TesseractMonitorDeleter> monitor(f.TessMonitorCreate());
    f.TessMonitorSetCancelFunc(monitor.get(), &cancelRequested);
    f.TessMonitorSetCancelThis(monitor.get(), &cancelled_);
    // A selected region is read as one block of text; only when that finds nothing is
    // the page's layout analysed (a lone short line can pass for noise).
    f.TessBaseAPISetPageSegMode(api, tesseract::PSM_SINGLE_BLOCK);
    bool recognized = f.TessBaseAPIRecognize(api, monitor.get()) == 0 && !cancelled_;
    if (recognized && !hasText()) {
        f.TessBaseAPISetPageSegMode(api, tesseract::PSM_AUTO);
        recognized = f.TessBaseAPIRecognize(api, monitor.get()) == 0 && !cancelled_;
    }
    if (!recognized) {
        f.TessBaseAPIClear(api);
        return std::nullopt;
    }
    Reading reading;
    reading.hasSureHan = hasSureHan();
    QStringList& lines = reading.lines;
    const std::unique_ptr<TessResultIterator, TesseractIteratorDeleter> it(f.TessBaseAPIGetIterator(api));
    // An empty page has no text line: its first one reads as null.
    if (it) {
        do {
            const TesseractText raw(f.TessResultIteratorGetUTF8Text(it.get(), tesseract::RIL_TEXTLINE));
            if (!raw) {
                continue;
            }
            const QString text = UnicodeText::trimmed(QString::fromUtf8(raw.get())).toString();
            int left = 0;
            int top = 0;
            int right = 0;
            int bottom = 0;
            f.TessPageIteratorBoundingBox(f.TessResultIteratorGetPageIteratorConst(it.get()), tesseract::RIL_TEXTLINE,
                                          &left, &top, &right, &bottom);
            const QImage part = picture.copy(QRect(QPoint(left, top), QPoint(right - 1, bottom - 1)));
            lines << chooser_->choose(RecognizedText::withoutCjkSpaces(text), part);
        } while (f.TessResultIteratorNext(it.get(), tesseract::RIL_TEXTLINE));
    }
    f.TessBaseAPIClear(api);
    return reading;
}

RecognitionOutcome TesseractTextRecognizer::recognize(const QImage& image)
{
    cancelled_ = false;
    if (auto problem = start()) {
        return *problem;
    }
    // One thread: Tesseract's OpenMP teams (which ask for their own sizes) spin on the
    // cores of a busy machine and make a recognition last a hundred times as long. OpenMP
    // keeps this limit per thread, and each recognition may come on a new thread: it is
    // set on the thread at hand, every time.
    if (const auto limitLevels = tesseractFunctions().omp_set_max_active_levels) {
        limitLevels(0);
    }
    std::optional<Reading> reading = read(image, OcrImagePreparation::forChinese);
    if (reading && !reading->hasSureHan) {
        reading = read(image, OcrImagePreparation::forLatin);
    }
    if (!reading) {
        return RecognitionFailure{RecognitionFailure::Kind::failed};
    }
    return reading->lines.join(u'\n');
}

} // namespace qm
