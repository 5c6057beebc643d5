/*
 * Decides whether a palette row matches the typed text. The constructor lower-cases the query and
 * splits it into characters; matches() then picks the cheapest way that suits the candidate.
 * matchesAscii() walks plain texts without allocating and gives no verdict when it meets something
 * it cannot judge. The candidate is then lowered, and compared by code unit if both sides are
 * simple, else by grapheme. An empty query matches everything.
 */
#include "app/UI/CommandPalette/PaletteMatcher.hpp"

#include <QTextBoundaryFinder>
#include <unicode/ustring.h>

namespace qm {

namespace {

// Below the combining marks and without CR (CR LF is one character), each code unit is
// one user-perceived character and already in composed form.
bool isSimple(QStringView text)
{
    for (QChar c : text) {
        if (c.unicode() >= 0x0300 || c == QLatin1Char('\r'))
            return false;
    }
    return true;
}

bool isAscii(QStringView text)
{
    for (QChar c : text) {
        if (c.unicode() >= 0x80)
            return false;
    }
    return true;
}

std::vector<QStringView> characters(QStringView text)
{
    // The spans point into the given text, which must outlive them.
    std::vector<QStringView> result;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text.data(), static_cast<int>(text.size()));
    qsizetype start = 0;
    for (qsizetype end = finder.toNextBoundary(); end != -1; end = finder.toNextBoundary()) {
        if (end > start)
            result.push_back(text.mid(start, end - start));
        start = end;
    }
    return result;
}

// Compares whole characters: x followed by a combining mark is one character and does not match a
// plain x.
bool containsCharacters(const std::vector<QStringView>& haystack, const std::vector<QStringView>& needle)
{
    if (needle.empty())
        return true;
    if (needle.size() > haystack.size())
        return false;
    for (size_t i = 0; i + needle.size() <= haystack.size(); ++i) {
        size_t k = 0;
        while (k < needle.size() && haystack[i + k] == needle[k])
            ++k;
        if (k == needle.size())
            return true;
    }
    return false;
}

bool inOrder(const std::vector<QStringView>& haystack, const std::vector<QStringView>& needle)
{
    // The needle must not be empty, as its first character is read at once. Taking the earliest
    // match each time is enough: "stg" is found in "settings" at s, the first t and g.
    size_t cursor = 0;
    for (const QStringView& c : haystack) {
        if (c == needle[cursor] && ++cursor == needle.size())
            return true;
    }
    return false;
}

} // namespace

QString PaletteMatcher::lowered(QStringView text)
{
    if (isAscii(text)) {
        QString result(text.size(), Qt::Uninitialized);
        QChar* out = result.data();
        for (QChar c : text) {
            const char16_t u = c.unicode();
            *out++ = QChar(u >= u'A' && u <= u'Z' ? char16_t(u + 32) : u);
        }
        return result;
    }
    const auto* source = reinterpret_cast<const UChar*>(text.data());
    const auto length = static_cast<int32_t>(text.size());
    QString result(text.size(), Qt::Uninitialized);
    UErrorCode error = U_ZERO_ERROR;
    // Full lower-casing can lengthen a text: "İ" becomes i and a combining dot, two units for one.
    // ICU then reports an overflow with the length needed, and the second call writes into a
    // buffer of that size. The error is reset first, as ICU does nothing when handed a failing
    // code.
    int32_t needed = u_strToLower(reinterpret_cast<UChar*>(result.data()), static_cast<int32_t>(result.size()), source,
                                  length, "", &error);
    if (error == U_BUFFER_OVERFLOW_ERROR) {
        result.resize(needed);
        error = U_ZERO_ERROR;
        needed = u_strToLower(reinterpret_cast<UChar*>(result.data()), static_cast<int32_t>(result.size()), source,
                              length, "", &error);
    }
    if (U_FAILURE(error))
        return text.toString().toLower();
    result.resize(needed);
    // Composing lets an é typed as one unit match an é stored as e and an accent; simple text is
    // composed already.
    if (!isSimple(result))
        result = result.normalized(QString::NormalizationForm_C);
    return result;
}

PaletteMatcher::PaletteMatcher(QStringView query) : lowered_(lowered(query)), simple_(isSimple(lowered_))
{
    // The spans view lowered_, so it must not change after this.
    if (simple_) {
        characters_.reserve(lowered_.size());
        for (qsizetype i = 0; i < lowered_.size(); ++i)
            characters_.push_back(QStringView(lowered_).mid(i, 1));
    } else {
        characters_ = characters(lowered_);
    }
}

std::optional<bool> PaletteMatcher::matchesAscii(QStringView candidate) const
{
    // One walk answers both tests: a contiguous occurrence is also an in-order one. Each
    // code unit up to the match is one character when none of them is CR (LF after it
    // joins it) and the unit after the match joins nothing to it (a combining mark would).
    const QChar* query = lowered_.constData();
    // Needs a query that is simple and not empty; matches() sees to both. For "op" and "Open", O
    // is lowered and matched, p completes the query, and the next unit, e, is ASCII, so the answer
    // is true.
    const qsizetype length = lowered_.size();
    qsizetype cursor = 0;
    for (qsizetype at = 0; at < candidate.size(); ++at) {
        char16_t u = candidate[at].unicode();
        if (u >= 0x80 || u == u'\r')
            return std::nullopt;
        if (u >= u'A' && u <= u'Z')
            u = char16_t(u + 32);
        if (u == query[cursor].unicode() && ++cursor == length) {
            if (at + 1 < candidate.size() && candidate[at + 1].unicode() >= 0x80)
                return std::nullopt;
            return true;
        }
    }
    // Here every unit was ASCII and none was CR, so the no is final.
    return false;
}

bool PaletteMatcher::matches(QStringView candidate) const
{
    if (lowered_.isEmpty())
        return true;
    // Most texts are ASCII: lowered on the way, with nothing allocated.
    if (simple_)
        if (const std::optional<bool> found = matchesAscii(candidate))
            return *found;
    const QString loweredCandidate = lowered(candidate);
    if (simple_ && isSimple(loweredCandidate)) {
        if (loweredCandidate.contains(lowered_))
            return true;
        qsizetype cursor = 0;
        for (QChar c : loweredCandidate) {
            if (c == lowered_.at(cursor) && ++cursor == lowered_.size())
                return true;
        }
        return false;
    }
    const std::vector<QStringView> candidateCharacters = characters(loweredCandidate);
    return containsCharacters(candidateCharacters, characters_) || inOrder(candidateCharacters, characters_);
}

bool PaletteMatcher::matchesAny(const QStringList& candidates) const
{
    for (const QString& candidate : candidates) {
        if (matches(candidate))
            return true;
    }
    return false;
}

bool PaletteMatcher::matchesAny(std::initializer_list<QStringView> candidates) const
{
    for (QStringView candidate : candidates) {
        if (matches(candidate))
            return true;
    }
    return false;
}

// Prepares the query at each call; for many rows keep one PaletteMatcher.
bool fuzzyMatch(QStringView query, const QStringList& candidates)
{
    return PaletteMatcher(query).matchesAny(candidates);
}

} // namespace qm
