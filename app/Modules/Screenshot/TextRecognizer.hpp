#pragma once

#include <QImage>
#include <QString>
#include <cstdint>
#include <variant>

namespace qm {

// Why nothing could be read; the user is told in the UI language.
struct RecognitionFailure {
    enum class Kind : std::uint8_t {
        engineMissing,       // Tesseract could not be loaded; `detail` says why
        languageDataMissing, // the English or Chinese language data is not installed
        failed,              // the engine gave no reading
    };
    Kind kind;
    QString detail = {};
    bool operator==(const RecognitionFailure&) const = default;
};

// The recognised lines joined with line feeds (empty when nothing was found), or why
// nothing could be read.
using RecognitionOutcome = std::variant<QString, RecognitionFailure>;

// Reads the text in a picture. Runs on the recognition worker thread only; `cancel` may
// be called from any thread to end a recognition early.
class TextRecognizer {
public:
    virtual ~TextRecognizer() = default;
    virtual RecognitionOutcome recognize(const QImage& image) = 0;
    virtual void cancel() { }
};

} // namespace qm
