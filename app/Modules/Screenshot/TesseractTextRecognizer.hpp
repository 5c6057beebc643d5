#pragma once

#include "app/Modules/Screenshot/OcrImagePreparation.hpp"
#include "app/Modules/Screenshot/TextRecognizer.hpp"

#include <QStringList>

#include <atomic>
#include <memory>
#include <optional>

namespace tesseract {
class TessBaseAPI;
}

namespace qm {

class ChineseScriptChooser;

// Tesseract 5 (loaded by the first recognition) with the Debian language data for Traditional Chinese, Simplified Chinese
// and English (chi_tra+chi_sim+eng), the LSTM engine only. The engine is started on the
// first recognition and kept warm. A picture is read at the size the Chinese models
// like; when that finds no Chinese it is read again at the size the English model likes.
// Only Han characters Tesseract is fairly sure of count as Chinese: the lines and circles
// of an annotation come out as stray Han characters of low confidence.
// Lines come from Tesseract's text lines; the spaces it puts between CJK characters go,
// and each Chinese line is written in the script it shows.
class TesseractTextRecognizer final : public TextRecognizer {
public:
    static inline const char* const languages = "chi_tra+chi_sim+eng";
    // Tesseract's word confidence (0-100) from which a Han character counts as Chinese.
    static constexpr float sureHanConfidence = 50;

    TesseractTextRecognizer();
    ~TesseractTextRecognizer() override;

    RecognitionOutcome recognize(const QImage& image) override;
    void cancel() override { cancelled_ = true; }

private:
    // Why the engine cannot run, if it cannot.
    std::optional<RecognitionFailure> start();
    bool hasText() const;
    struct Reading {
        QStringList lines;
        bool hasSureHan = false; // a Han word of at least sureHanConfidence
    };
    // What one scaling reads; nullopt when Tesseract failed or was cancelled.
    std::optional<Reading> read(const QImage& image, OcrImagePreparation::Scaling scaling);
    bool hasSureHan() const;

    struct EngineDeleter {
        void operator()(tesseract::TessBaseAPI* api) const;
    };

    std::unique_ptr<tesseract::TessBaseAPI, EngineDeleter> api_;
    std::unique_ptr<ChineseScriptChooser> chooser_;
    std::atomic<bool> cancelled_{false};
};

} // namespace qm
