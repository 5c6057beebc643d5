#pragma once

#include <QImage>
#include <QString>
#include <variant>

namespace qm {

// Why nothing could be read: a text key of the UI tables and what fills its "{reason}"
// (the recognizer runs on a worker thread, which looks up no texts).
struct RecognitionFailure {
    QString key;
    QString reason = {};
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
