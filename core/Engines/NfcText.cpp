/*
 * Tests text for normalisation form C and converts it through ICU. normalized asks isNormalized
 * first and runs the conversion only when needed, so ASCII text never reaches ICU on that path. An
 * ICU failure becomes a plain result: false, -1 or the text unchanged.
 */
#include "core/Engines/NfcText.hpp"

#include <unicode/unorm2.h>

namespace qm::nfc {
namespace {

const UNormalizer2* formC()
{
    UErrorCode status = U_ZERO_ERROR;
    const UNormalizer2* normalizer = unorm2_getNFCInstance(&status);
    return U_SUCCESS(status) ? normalizer : nullptr;
}

bool isAscii(QStringView text)
{
    for (const QChar c : text) {
        if (c.unicode() >= 0x80)
            return false;
    }
    return true;
}

} // namespace

bool isNormalized(QStringView text)
{
    if (isAscii(text))
        return true;
    const UNormalizer2* normalizer = formC();
    if (!normalizer)
        return false;
    UErrorCode status = U_ZERO_ERROR;
    const UNormalizationCheckResult result =
        unorm2_quickCheck(normalizer, text.utf16(), static_cast<int32_t>(text.size()), &status);
    // An undecided quick check (UNORM_MAYBE) counts as no, so text already in form C can give
    // false.
    return U_SUCCESS(status) && result == UNORM_YES;
}

qsizetype normalizeInto(QStringView text, char16_t* out, qsizetype capacity)
{
    const UNormalizer2* normalizer = formC();
    if (!normalizer || text.size() > INT32_MAX || capacity > INT32_MAX)
        return -1;
    UErrorCode status = U_ZERO_ERROR;
    const int32_t length = unorm2_normalize(normalizer, text.utf16(), static_cast<int32_t>(text.size()), out,
                                            static_cast<int32_t>(capacity), &status);
    if (U_FAILURE(status) || length > capacity)
        return -1;
    return length;
}

QString normalized(QStringView text)
{
    if (isNormalized(text))
        return text.toString();
    // Form C takes at most three times the UTF-16 units of its source, so one pass always fits.
    QString out(text.size() * 3 + 8, Qt::Uninitialized);
    const qsizetype length = normalizeInto(text, reinterpret_cast<char16_t*>(out.data()), out.size());
    if (length < 0)
        return text.toString();
    out.truncate(length);
    return out;
}

} // namespace qm::nfc
