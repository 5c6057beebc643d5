/*
 * Lowers a text with ICU, composes it with Qt, and records where its characters start only when
 * the result is still not plain. The constructor keeps a plain text as it is and sends the others
 * through lowered().
 */
#include "app/App/PreparedPaletteText.hpp"

#include <unicode/ustring.h>

namespace qm {

namespace {

// Full Unicode lower-casing in the root locale, then canonical composition.
QString lowerFully(QStringView text)
{
    const auto* source = reinterpret_cast<const UChar*>(text.data());
    const auto length = static_cast<int32_t>(text.size());
    QString result(text.size(), Qt::Uninitialized);
    UErrorCode error = U_ZERO_ERROR;
    int32_t needed = u_strToLower(reinterpret_cast<UChar*>(result.data()), static_cast<int32_t>(result.size()), source,
                                  length, "", &error);
    // Lowering can lengthen a text: "İ" is one unit and becomes two, so the first call reports 2
    // and the second writes into the enlarged buffer. The error is reset in between because ICU
    // returns at once when handed a failure.
    if (error == U_BUFFER_OVERFLOW_ERROR) {
        result.resize(needed);
        error = U_ZERO_ERROR;
        needed = u_strToLower(reinterpret_cast<UChar*>(result.data()), static_cast<int32_t>(result.size()), source,
                              length, "", &error);
    }
    if (U_FAILURE(error))
        return text.toString().toLower();
    result.resize(needed);
    return result.normalized(QString::NormalizationForm_C);
}


} // namespace

PreparedPaletteText::PreparedPaletteText(const QString& text, bool lineFeedsAsBlanks)
{
    if (!PaletteText::isPlain(text)) {
        *this = lowered(text, lineFeedsAsBlanks);
        return;
    }
    text_ = text;
    lineFeedsAsBlanks_ = lineFeedsAsBlanks;
}

PreparedPaletteText PreparedPaletteText::lowered(QStringView text, bool lineFeedsAsBlanks)
{
    PreparedPaletteText made;
    made.text_ = lowerFully(text);
    // Done here once and for all, as view() turns the flag off for a lowered text.
    if (lineFeedsAsBlanks)
        made.text_.replace(QLatin1Char('\n'), QLatin1Char(' '));
    // A lowered text whose units are all plain has each character in one unit.
    if (!PaletteText::isPlain(made.text_))
        PaletteText::findCharacters(made.text_, made.starts_);
    made.lowered_ = true;
    return made;
}

} // namespace qm
