#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QUrl>
#include <initializer_list>
#include <optional>

namespace qm {

// A list of URLs held as their encoded texts (QUrl::toEncoded: ASCII, with no space,
// quote, backslash or line break), the beginning they all share kept once: a copy of a
// hundred thousand files of one folder costs little more than their names, not an object
// a file, and a QUrl is made only for the item asked for. A value, implicitly shared; any
// thread.
class FileURLList {
public:
    FileURLList() = default;
    // Each URL in its encoded form, whatever it is (an invalid one is an empty text).
    FileURLList(const QList<QUrl>& urls);
    FileURLList(std::initializer_list<QUrl> urls);

    qsizetype size() const { return ends_.size(); }
    bool isEmpty() const { return ends_.isEmpty(); }
    QUrl at(qsizetype index) const;
    QUrl first() const { return at(0); }
    QUrl front() const { return at(0); }
    QList<QUrl> toList() const;
    QByteArray encodedAt(qsizetype index) const;
    // Its first `bytes` bytes at most, and its whole length.
    QByteArray encodedHeadAt(qsizetype index, qsizetype bytes) const;
    qsizetype encodedSizeAt(qsizetype index) const { return prefix_.size() + suffixAt(index).size(); }
    // The encoded texts, a line feed between two, without putting them together: `take`
    // is called with each text in two pieces (the shared beginning, the rest).
    template <typename Take> void forEachEncoded(Take take) const
    {
        for (qsizetype i = 0; i < size(); ++i)
            take(QByteArrayView(prefix_), suffixAt(i));
    }
    // The bytes of every text with a line feed between two.
    qsizetype encodedSize() const;
    // The local file's path (QUrl::toLocalFile) of a local file's URL; read from the text
    // itself when it is in the form file managers write.
    std::optional<QString> localFileAt(qsizetype index) const;
    // The local file's path, else the URL's path.
    QString pathAt(qsizetype index) const;
    // Whether one text holds `lowerPiece` (ASCII letters lower-case, no line feed), letters
    // in either case.
    bool anyContains(QByteArrayView lowerPiece) const;

    void append(const QUrl& url);
    // Adds the URL a text names (UTF-8: a line of a file list, a string of a stored row)
    // in its encoded form; false, and nothing added, for an empty text or one that is no
    // valid URL (with `localFileOnly`, no local file's). A text already in that form is
    // taken as it is.
    bool appendText(QByteArrayView text, bool localFileOnly);
    // Whether appendText would take the text.
    static bool namesURL(QByteArrayView text, bool localFileOnly);
    void reserve(qsizetype count, qsizetype bytes);
    // Keeps the beginning every text shares once, and gives back what the list had
    // reserved beyond its texts: for a list complete or nearly so.
    void squeeze();

    // Whether `text` is a local file's URL exactly as QUrl::toEncoded writes it: "file:///"
    // and a path of the characters it keeps, every other byte percent-encoded in upper
    // case. Such a text is a valid URL; told byte by byte, without a QUrl.
    static bool isEncodedLocalFile(QByteArrayView text);

    friend bool operator==(const FileURLList& a, const FileURLList& b);

private:
    QByteArrayView suffixAt(qsizetype index) const;
    void appendEncoded(QByteArrayView encoded);
    // Every text whole again, for one that does not share the beginning.
    void expand();

    QByteArray prefix_;   // what every text begins with
    QByteArray text_;     // the rest of each, a line feed between two
    QList<quint32> ends_; // where each rest ends in text_
};

size_t qHash(const FileURLList& list, size_t seed = 0) noexcept;

} // namespace qm
