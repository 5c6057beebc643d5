/*
 * Turns what the user typed into the byte strings that the database search binds. make() cuts and
 * trims the input, derives its JSON-stored and percent-encoded forms, then builds a LIKE pattern
 * for each and one trigram expression joining them with OR. Percent-encoding comes before JSON
 * escaping, the order in which the stored URLs were written.
 */
#include "core/Storage/ClipboardSearchQuery.hpp"

#include "core/Storage/JsonWriter.hpp"

#include <QList>
#include <QUrl>
#include <nlohmann/json.hpp>
#include <vector>

namespace qm {
namespace {

// Characters that a file URL keeps unencoded in its path (besides letters, digits and "-._~").
constexpr char kUrlPathKeeps[] = "!$&'()*+,;=:@/[]";
// Reached as at most 11 evenly spaced windows plus the final one, which bounds the expression for
// a long pasted query.
constexpr int kMaxTrigramsPerForm = 12;

// Byte offsets where each code point starts; the input is valid UTF-8 (from QString).
std::vector<qsizetype> codePointStarts(const QByteArray& utf8)
{
    std::vector<qsizetype> starts;
    for (qsizetype i = 0; i < utf8.size(); ++i) {
        // UTF-8 continuation bytes have the form 10xxxxxx; any other byte begins a code point.
        if ((static_cast<unsigned char>(utf8[i]) & 0xC0) != 0x80)
            starts.push_back(i);
    }
    return starts;
}

// Inside an FTS5 string a quote is written twice; quoting also keeps words such as AND or a star
// in the query from acting as operators.
QByteArray quotedFtsString(const QByteArray& utf8)
{
    QByteArray out = "\"";
    for (char c : utf8) {
        out += c;
        if (c == '"')
            out += '"';
    }
    out += '"';
    return out;
}

// Any subset of a text's trigrams still finds every row that contains the text, so long
// queries use a spread of non-overlapping ones plus the last.
QByteArray trigramConjunction(const QByteArray& utf8)
{
    const std::vector<qsizetype> starts = codePointStarts(utf8);
    const auto count = static_cast<qsizetype>(starts.size());
    // The empty result tells make() that this form has no trigram, and the check guarantees that
    // windows.back() below has an element.
    if (count < 3)
        return {};
    std::vector<qsizetype> windows;
    for (qsizetype i = 0; i + 3 <= count && static_cast<int>(windows.size()) < kMaxTrigramsPerForm - 1; i += 3)
        windows.push_back(i);
    // Covers the tail that steps of three miss: 8 code points give windows 0 and 3, then 5 is
    // added; 9 give 0, 3 and 6, which already ends at the last.
    if (windows.back() != count - 3)
        windows.push_back(count - 3);
    QByteArray out;
    for (qsizetype w : windows) {
        const qsizetype begin = starts[static_cast<size_t>(w)];
        const qsizetype end = w + 3 < count ? starts[static_cast<size_t>(w + 3)] : utf8.size();
        if (!out.isEmpty())
            out += " AND ";
        out += quotedFtsString(utf8.mid(begin, end - begin));
    }
    return out;
}

QByteArray longestAsciiRun(const QByteArray& utf8)
{
    qsizetype bestStart = 0, bestLength = 0, runStart = 0;
    // Runs one step past the end so that a run touching the end is closed like the others. For
    // "aébcd" the runs are "a" and "bcd", and "bcd" wins; on a tie the earlier run stays.
    for (qsizetype i = 0; i <= utf8.size(); ++i) {
        if (i < utf8.size() && static_cast<unsigned char>(utf8[i]) < 0x80)
            continue;
        if (i - runStart > bestLength) {
            bestStart = runStart;
            bestLength = i - runStart;
        }
        runStart = i + 1;
    }
    return utf8.mid(bestStart, bestLength).toLower();
}

} // namespace

QByteArray ClipboardSearchQuery::likePattern(const QByteArray& utf8)
{
    QByteArray out;
    out.reserve(utf8.size() + 8);
    out += '%';
    for (char c : utf8) {
        // The escape character must itself be escaped, or it would swallow the character after it.
        // "50%" becomes "%50\%%".
        if (c == '\\' || c == '%' || c == '_')
            out += '\\';
        out += c;
    }
    out += '%';
    return out;
}

QByteArray ClipboardSearchQuery::jsonStoredForm(const QByteArray& utf8)
{
    // The writer returns a complete JSON string, so the surrounding quotes are dropped and the
    // escapes inside stay.
    const QByteArray quoted = JsonWriter::compact(nlohmann::json(utf8.toStdString()));
    return quoted.mid(1, quoted.size() - 2);
}

ClipboardSearchQuery ClipboardSearchQuery::make(const QString& query)
{
    const qsizetype nul = query.indexOf(QChar(u'\0'));
    const QString trimmed = (nul < 0 ? query : query.left(nul)).trimmed();

    ClipboardSearchQuery result;
    result.text = trimmed.toUtf8();
    if (result.text.isEmpty())
        return result;

    const QByteArray stored = jsonStoredForm(result.text);
    result.encodedText = QUrl::toPercentEncoding(trimmed, kUrlPathKeeps);
    const QByteArray encoded = jsonStoredForm(result.encodedText);
    result.textPattern = likePattern(result.text);
    result.storedURLPattern = likePattern(stored);
    result.encodedURLPattern = likePattern(encoded);
    result.asciiPiece = longestAsciiRun(result.text);

    // Equal forms are listed once: "cat" yields one group, while "my file" yields two, for itself
    // and for "my%20file".
    QList<QByteArray> forms = {result.text};
    for (const QByteArray& form : {stored, encoded}) {
        if (!forms.contains(form))
            forms.push_back(form);
    }
    QByteArray trigrams;
    for (const QByteArray& form : forms) {
        const QByteArray conjunction = trigramConjunction(form);
        // One short form rules out the whole expression, since leaving it out of the OR would lose
        // rows that match only in that form. The LIKE patterns are already filled in by now.
        if (conjunction.isEmpty())
            return result; // too short: no trigram query at all
        if (!trigrams.isEmpty())
            trigrams += " OR ";
        trigrams += '(' + conjunction + ')';
    }
    result.trigramQuery = trigrams;
    return result;
}

} // namespace qm
