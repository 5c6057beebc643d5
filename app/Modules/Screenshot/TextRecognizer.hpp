#pragma once

#include <QImage>
#include <QString>
#include <variant>

namespace qm {

struct RecognitionFailure {
    QString description; // shown to the user as it stands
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
