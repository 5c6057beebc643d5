/*
 * Gives SQL a function that tells whether a text contains a piece, ignoring the case of ASCII
 * letters only, and offers C++ callers the same test and one for prefixes. The piece must come in
 * lower case already, since only the text is folded. Every match is settled byte by byte; the SSE2
 * path merely picks the starts worth comparing.
 */
#include "core/Storage/SqliteMayContain.hpp"

#include <sqlite3.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace qm {
namespace {

constexpr char kName[] = "qm_may_contain";

unsigned char foldAscii(unsigned char c) { return c >= 'A' && c <= 'Z' ? static_cast<unsigned char>(c + 32) : c; }

// The caller makes sure that `length` bytes can be read at `text`.
bool matchesAt(const unsigned char* text, const unsigned char* piece, qsizetype length)
{
    for (qsizetype i = 0; i < length; ++i) {
        if (foldAscii(text[i]) != piece[i])
            return false;
    }
    return true;
}

void mayContain(sqlite3_context* context, int, sqlite3_value** arguments)
{
    const auto* text = sqlite3_value_text(arguments[0]);
    if (!text) {
        // No text for a value that is not NULL means the conversion ran out of memory; a real NULL
        // gives 0.
        if (sqlite3_value_type(arguments[0]) != SQLITE_NULL)
            return sqlite3_result_error_nomem(context);
        return sqlite3_result_int(context, 0);
    }
    const qsizetype textLength = sqlite3_value_bytes(arguments[0]);
    const auto* piece = sqlite3_value_text(arguments[1]);
    // A NULL piece counts as empty, and so is found in any text that is not NULL.
    const qsizetype pieceLength = piece ? sqlite3_value_bytes(arguments[1]) : 0;
    sqlite3_result_int(context, SqliteMayContain::contains(QByteArrayView(text, textLength),
                                                           QByteArrayView(piece, pieceLength)));
}

} // namespace

bool SqliteMayContain::install(sqlite3* handle)
{
    return sqlite3_create_function_v2(handle, kName, 2, SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS,
                                      nullptr, mayContain, nullptr, nullptr, nullptr)
        == SQLITE_OK;
}

bool SqliteMayContain::contains(QByteArrayView text, QByteArrayView lowerPiece)
{
    const qsizetype length = lowerPiece.size();
    if (length == 0)
        return true;
    if (text.size() < length)
        return false;
    const auto* haystack = reinterpret_cast<const unsigned char*>(text.data());
    const auto* piece = reinterpret_cast<const unsigned char*>(lowerPiece.data());
    const qsizetype lastStart = text.size() - length;
    qsizetype start = 0;
#if defined(__SSE2__)
    // Sixteen starts at a time whose first and last bytes agree with the piece's once
    // 0x20 is set in both, which every case of a letter passes; each is then compared.
    const __m128i caseBit = _mm_set1_epi8(0x20);
    const __m128i first = _mm_set1_epi8(static_cast<char>(piece[0] | 0x20));
    const __m128i last = _mm_set1_epi8(static_cast<char>(piece[length - 1] | 0x20));
    // The bound keeps both loads inside the text: with 20 bytes and a piece of 3, lastStart is 17,
    // one round covers starts 0 to 15 and its tails end at byte 17; starts 16 and 17 are left to
    // the plain loop.
    for (; start + 15 <= lastStart; start += 16) {
        const __m128i heads = _mm_loadu_si128(reinterpret_cast<const __m128i*>(haystack + start));
        const __m128i tails = _mm_loadu_si128(reinterpret_cast<const __m128i*>(haystack + start + length - 1));
        auto hits = static_cast<unsigned>(
            _mm_movemask_epi8(_mm_and_si128(_mm_cmpeq_epi8(_mm_or_si128(heads, caseBit), first),
                                            _mm_cmpeq_epi8(_mm_or_si128(tails, caseBit), last))));
        // Each set bit is a candidate's offset from `start`, lowest first: hits of 0b1010 tries
        // offsets 1 and 3.
        for (; hits; hits &= hits - 1) {
            if (matchesAt(haystack + start + __builtin_ctz(hits), piece, length))
                return true;
        }
    }
#endif
    for (; start <= lastStart; ++start) {
        if (matchesAt(haystack + start, piece, length))
            return true;
    }
    return false;
}

bool SqliteMayContain::startsWith(QByteArrayView text, QByteArrayView lowerPiece)
{
    // The size is checked first, so the comparison never reads past the text.
    return text.size() >= lowerPiece.size()
        && matchesAt(reinterpret_cast<const unsigned char*>(text.data()),
                     reinterpret_cast<const unsigned char*>(lowerPiece.data()), lowerPiece.size());
}

} // namespace qm
