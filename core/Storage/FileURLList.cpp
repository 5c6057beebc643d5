/*
 * Stores a list of URLs in one byte buffer: a shared beginning, then the rest of each text with a
 * line feed between two, and the offset where each rest ends. Adding a text that lacks the shared
 * beginning first writes all texts out whole; squeezing finds the longest common beginning again
 * and packs the rests. Readers join the two pieces just for the item they need. Equality and hash
 * go by the joined texts, so how much two lists share makes no difference to them.
 */
#include "core/Storage/FileURLList.hpp"

#include "core/Storage/SqliteMayContain.hpp"

#include <QHashFunctions>
#include <QStringDecoder>
#include <array>
#include <cstring>

namespace qm {

namespace {

// The last slash is already the path's first, so localFileAt cuts at size() - 1, which is 7, to
// keep it.
constexpr QByteArrayView kLocalFilePrefix = "file:///";

// Characters a URL's path keeps as they are: letters, digits, "-._~" and "!$&'()*+,;=:@/[]".
// "?" and "#" are left out: they end the path.
constexpr std::array<bool, 256> keptInPath()
{
    std::array<bool, 256> kept{};
    for (int c = 'a'; c <= 'z'; ++c)
        kept[static_cast<std::size_t>(c)] = true;
    for (int c = 'A'; c <= 'Z'; ++c)
        kept[static_cast<std::size_t>(c)] = true;
    for (int c = '0'; c <= '9'; ++c)
        kept[static_cast<std::size_t>(c)] = true;
    // A string_view stops before the literal's closing null, so byte 0 stays out of the table.
    for (char c : std::string_view("-._~!$&'()*+,;=:@/[]"))
        kept[static_cast<unsigned char>(c)] = true;
    return kept;
}
constexpr std::array<bool, 256> kKeptInPath = keptInPath();

// Lower-case hex digits give -1 on purpose: "%c3" is not the form isEncodedLocalFile accepts, and
// such a text goes through QUrl instead.
int upperHexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Letters, digits and "-._~": QUrl writes them plainly, never percent-encoded.
bool isUnreserved(int byte)
{
    return (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') || (byte >= '0' && byte <= '9') || byte == '-'
        || byte == '.' || byte == '_' || byte == '~';
}

std::optional<QUrl> parsedURL(QByteArrayView text, bool localFileOnly)
{
    // Only a "file:" text can name a local file: a list of web links makes no QUrl a line.
    if (text.isEmpty() || (localFileOnly && (text.size() < 5 || qstrnicmp(text.data(), 5, "file:", 5) != 0)))
        return std::nullopt;
    QUrl url(QString::fromUtf8(text), QUrl::StrictMode);
    if (!url.isValid() || (localFileOnly && !url.isLocalFile()))
        return std::nullopt;
    return url;
}

} // namespace

FileURLList::FileURLList(const QList<QUrl>& urls)
{
    for (const QUrl& url : urls)
        append(url);
    squeeze();
}

FileURLList::FileURLList(std::initializer_list<QUrl> urls)
{
    for (const QUrl& url : urls)
        append(url);
    squeeze();
}

QByteArrayView FileURLList::suffixAt(qsizetype index) const
{
    // A rest starts one past the end of the one before, over the line feed. With text_ "a\nbc" and
    // ends_ 1 and 4, index 1 starts at 2 and has 2 bytes. The view points into text_ and holds
    // only until that changes.
    const qsizetype start = index == 0 ? 0 : qsizetype(ends_.at(index - 1)) + 1;
    return QByteArrayView(text_).sliced(start, qsizetype(ends_.at(index)) - start);
}

QByteArray FileURLList::encodedAt(qsizetype index) const { return encodedHeadAt(index, encodedSizeAt(index)); }

QByteArray FileURLList::encodedHeadAt(qsizetype index, qsizetype bytes) const
{
    // The shared beginning uses up the allowance first: of 12 bytes with a beginning of 10, 2 are
    // left for the rest; of 4, none.
    const QByteArrayView prefix = QByteArrayView(prefix_).first(std::min(bytes, prefix_.size()));
    const QByteArrayView rest = suffixAt(index).first(std::min(bytes - prefix.size(), suffixAt(index).size()));
    QByteArray text;
    text.reserve(prefix.size() + rest.size());
    return text.append(prefix).append(rest);
}

// text_ already counts the line feeds, so only the beginning is added for each text. A beginning
// of 8 bytes and text_ "a\nbc" give 4 + 2 * 8 = 20, the 9 and 10 bytes of the texts and one line
// feed.
qsizetype FileURLList::encodedSize() const { return isEmpty() ? 0 : text_.size() + size() * prefix_.size(); }

QUrl FileURLList::at(qsizetype index) const { return QUrl(QString::fromLatin1(encodedAt(index)), QUrl::StrictMode); }

QList<QUrl> FileURLList::toList() const
{
    QList<QUrl> urls;
    urls.reserve(size());
    for (qsizetype i = 0; i < size(); ++i)
        urls.append(at(i));
    return urls;
}

std::optional<QString> FileURLList::localFileAt(qsizetype index) const
{
    const QByteArray encoded = encodedAt(index);
    if (isEncodedLocalFile(encoded)) {
        // The path from its slash on, every escape decoded: QUrl::toLocalFile, unless the
        // bytes are no UTF-8, which QUrl leaves escaped.
        const QByteArray bytes = QByteArray::fromPercentEncoding(encoded.sliced(kLocalFilePrefix.size() - 1));
        // Stateless makes a sequence cut short at the end, such as a lone "%C3", an error at once;
        // otherwise the decoder would hold it back for a next call.
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        QString path = utf8(bytes);
        if (!utf8.hasError())
            return path;
    }
    const QUrl url = at(index);
    if (!url.isLocalFile())
        return std::nullopt;
    return url.toLocalFile();
}

QString FileURLList::pathAt(qsizetype index) const
{
    if (auto local = localFileAt(index))
        return *std::move(local);
    return at(index).path();
}

// As the piece has no line feed, it cannot match across two neighbouring rests, and one search of
// text_ serves them all.
bool FileURLList::anyContains(QByteArrayView lowerPiece) const
{
    if (isEmpty())
        return false;
    // In the shared beginning, in every text; wholly in one text's rest; or across the two.
    if (SqliteMayContain::contains(prefix_, lowerPiece) || SqliteMayContain::contains(text_, lowerPiece))
        return true;
    for (qsizetype head = 1; head < lowerPiece.size() && head <= prefix_.size(); ++head) {
        if (!SqliteMayContain::startsWith(QByteArrayView(prefix_).last(head), lowerPiece.first(head)))
            continue;
        const QByteArrayView tail = lowerPiece.sliced(head);
        for (qsizetype i = 0; i < size(); ++i)
            if (SqliteMayContain::startsWith(suffixAt(i), tail))
                return true;
    }
    return false;
}

void FileURLList::appendEncoded(QByteArrayView encoded)
{
    // expand() empties prefix_, so the slice below then cuts nothing off and the text goes in
    // whole.
    if (!encoded.startsWith(prefix_))
        expand();
    // Asks ends_ and not text_: after a first text that is empty, text_ is still empty but the
    // second needs its line feed.
    if (!ends_.isEmpty())
        text_.append('\n');
    text_.append(encoded.sliced(prefix_.size()));
    ends_.append(static_cast<quint32>(text_.size()));
}

void FileURLList::append(const QUrl& url) { appendEncoded(url.toEncoded()); }

bool FileURLList::appendText(QByteArrayView text, bool localFileOnly)
{
    if (isEncodedLocalFile(text)) {
        appendEncoded(text);
        return true;
    }
    // Any other form is stored as QUrl encodes it, not as given, which keeps raw line feeds out of
    // text_.
    const auto url = parsedURL(text, localFileOnly);
    if (!url)
        return false;
    append(*url);
    return true;
}

bool FileURLList::namesURL(QByteArrayView text, bool localFileOnly)
{
    return isEncodedLocalFile(text) || parsedURL(text, localFileOnly).has_value();
}

void FileURLList::reserve(qsizetype count, qsizetype bytes)
{
    ends_.reserve(count);
    text_.reserve(bytes);
}

void FileURLList::expand()
{
    if (prefix_.isEmpty())
        return;
    QByteArray whole;
    whole.reserve(encodedSize());
    QList<quint32> ends;
    ends.reserve(ends_.size());
    forEachEncoded([&](QByteArrayView prefix, QByteArrayView rest) {
        if (!ends.isEmpty())
            whole.append('\n');
        whole.append(prefix).append(rest);
        ends.append(static_cast<quint32>(whole.size()));
    });
    // Replaced only after the walk, whose views point into the old text_ and prefix_.
    text_ = std::move(whole);
    ends_ = std::move(ends);
    prefix_.clear();
}

void FileURLList::squeeze()
{
    // Texts added since the last squeeze may share less, or a longer beginning may be possible, so
    // the search starts from whole texts.
    expand();
    if (isEmpty()) {
        *this = FileURLList();
        return;
    }
    // The longest beginning of the first text that every other text has too.
    const QByteArrayView first = suffixAt(0);
    // `shared` can only shrink from here. A list of one text keeps all of it, which moves the text
    // into prefix_ and leaves an empty rest.
    qsizetype shared = first.size();
    for (qsizetype i = 1; i < size() && shared > 0; ++i) {
        const QByteArrayView text = suffixAt(i);
        qsizetype same = 0;
        while (same < shared && same < text.size() && first[same] == text[same])
            ++same;
        shared = same;
    }
    if (shared > 0) {
        // Copied out before the moves below, which overwrite the bytes `first` looks at.
        prefix_ = first.first(shared).toByteArray();
        // Each rest moves down within the buffer: no second copy of a large list.
        char* data = text_.data();
        // `start` follows the old layout and `write` the new one, which never overtakes it.
        // "ab1\nab2" with 2 shared bytes becomes "1\n2", and the ends 3 and 7 become 1 and 3.
        qsizetype write = 0;
        qsizetype start = 0;
        for (qsizetype i = 0; i < size(); ++i) {
            const qsizetype end = ends_[i];
            if (i > 0)
                data[write++] = '\n';
            const qsizetype length = end - start - shared;
            std::memmove(data + write, data + start + shared, static_cast<std::size_t>(length));
            write += length;
            ends_[i] = static_cast<quint32>(write);
            start = end + 1;
        }
        text_.truncate(write);
    }
    text_.squeeze();
    ends_.squeeze();
}

bool operator==(const FileURLList& a, const FileURLList& b)
{
    if (a.size() != b.size())
        return false;
    if (a.prefix_ == b.prefix_)
        return a.text_ == b.text_ && a.ends_ == b.ends_;
    for (qsizetype i = 0; i < a.size(); ++i)
        if (a.encodedAt(i) != b.encodedAt(i))
            return false;
    return true;
}

bool FileURLList::isEncodedLocalFile(QByteArrayView text)
{
    if (!text.startsWith(kLocalFilePrefix))
        return false;
    for (qsizetype i = kLocalFilePrefix.size(); i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (kKeptInPath[c])
            continue;
        if (c != '%' || i + 2 >= text.size())
            return false;
        const int high = upperHexValue(text[i + 1]);
        const int low = upperHexValue(text[i + 2]);
        // An escaped unreserved character is refused, as QUrl would write it plainly: "%41" is 4 *
        // 16 + 1 = 65, the letter A. "%2F" passes, since a slash is not unreserved.
        if (high < 0 || low < 0 || isUnreserved(high * 16 + low))
            return false;
        i += 2;
    }
    return true;
}

size_t qHash(const FileURLList& list, size_t seed) noexcept
{
    // Byte by byte over the texts themselves: equal lists may share a beginning or not.
    size_t hash = ::qHash(list.size(), seed);
    // Carries the hash on from piece to piece, so where a text is split leaves no trace in it.
    auto mix = [&hash](QByteArrayView bytes) {
        for (char c : bytes)
            hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211ULL;
    };
    list.forEachEncoded([&](QByteArrayView prefix, QByteArrayView rest) {
        mix(prefix);
        mix(rest);
        // Marks where a text ends, so that "ab", "c" and "a", "bc" feed in different bytes.
        mix("\n");
    });
    return hash;
}

} // namespace qm
