#pragma once

#include <QString>
#include <QStringView>

namespace qm::nfc {

// Canonically equivalent texts (a precomposed "é" and "e" + U+0301) compare equal once
// both are in normalisation form C. None of these allocate except `normalized`.

// True when the text is certainly in form C (ICU quick check).
bool isNormalized(QStringView text);
// Writes the form-C text into `out`; its length, or -1 when it needs more than `capacity`
// units or cannot be normalised.
qsizetype normalizeInto(QStringView text, char16_t* out, qsizetype capacity);
QString normalized(QStringView text);

} // namespace qm::nfc
