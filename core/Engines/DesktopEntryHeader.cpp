/*
 * Reads the text of a desktop entry line by line and keeps the three values that decide whether it
 * is an application and what it is called. read() limits the size and loads the bytes, then hands
 * them to parse(), which works on views into that buffer and builds strings only for the values it
 * keeps. A [Desktop Entry] group without those keys still gives an entry, with the default values.
 */
#include "core/Engines/DesktopEntryHeader.hpp"

#include <QFile>
#include <QFileInfo>

namespace qm {
namespace {

// Real entries are a few kilobytes; anything far larger is not one.
constexpr qint64 maximumEntryBytes = 1 << 20;

// Takes a carriage return as blank too, so lines ending in CR LF parse like those ending in LF;
// parse() cuts only at the line feed.
QByteArrayView trimmed(QByteArrayView text)
{
    auto isBlank = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
    while (!text.isEmpty() && isBlank(text.front()))
        text = text.sliced(1);
    while (!text.isEmpty() && isBlank(text.back()))
        text.chop(1);
    return text;
}

// String values may hold \s, \n, \t, \r and \\.
QString unescaped(QByteArrayView value)
{
    const QString raw = QString::fromUtf8(value);
    QString out;
    out.reserve(raw.size());
    for (qsizetype i = 0; i < raw.size(); ++i) {
        const QChar c = raw[i];
        // A backslash at the very end has nothing to escape and is kept.
        if (c != u'\\' || i + 1 == raw.size()) {
            out.append(c);
            continue;
        }
        const QChar next = raw[++i];
        switch (next.unicode()) {
        case u's':
            out.append(u' ');
            break;
        case u'n':
            out.append(u'\n');
            break;
        case u't':
            out.append(u'\t');
            break;
        case u'r':
            out.append(u'\r');
            break;
        case u'\\':
            out.append(u'\\');
            break;
        // An unknown escape keeps its backslash: \; stays \; in the result.
        default:
            out.append(c);
            out.append(next);
        }
    }
    return out;
}

} // namespace

// The comparison is case-sensitive, and an entry without a Type has an empty one, so it is not
// launchable.
bool DesktopEntryHeader::isLaunchableApplication() const { return type == u"Application" && !hidden; }

std::optional<DesktopEntryHeader> DesktopEntryHeader::parse(QByteArrayView text)
{
    DesktopEntryHeader entry;
    bool inMainGroup = false;
    bool sawMainGroup = false;
    bool haveType = false, haveName = false, haveHidden = false;

    while (!text.isEmpty()) {
        const qsizetype newline = text.indexOf('\n');
        const QByteArrayView line = trimmed(newline < 0 ? text : text.first(newline));
        text = newline < 0 ? QByteArrayView() : text.sliced(newline + 1);

        if (line.isEmpty() || line.front() == '#')
            continue;
        if (line.front() == '[') {
            if (sawMainGroup)
                break; // only the first [Desktop Entry] group counts
            // Another group ahead of the main one leaves sawMainGroup false, so the scan goes on
            // past it.
            inMainGroup = line == QByteArrayView("[Desktop Entry]");
            sawMainGroup = inMainGroup;
            continue;
        }
        if (!inMainGroup)
            continue;
        const qsizetype equals = line.indexOf('=');
        // No "=" gives -1 and a leading "=" gives 0; neither line has a key.
        if (equals <= 0)
            continue;
        const QByteArrayView key = trimmed(line.first(equals));
        const QByteArrayView value = trimmed(line.sliced(equals + 1));
        // The first occurrence of a key wins.
        if (key == QByteArrayView("Type") && !haveType) {
            entry.type = unescaped(value);
            haveType = true;
        } else if (key == QByteArrayView("Name") && !haveName) {
            entry.name = unescaped(value);
            haveName = true;
        } else if (key == QByteArrayView("Hidden") && !haveHidden) {
            // Only the exact lower-case word hides an entry: Hidden=True leaves it visible.
            entry.hidden = value == QByteArrayView("true");
            haveHidden = true;
        }
    }
    if (!sawMainGroup)
        return std::nullopt;
    return entry;
}

std::optional<DesktopEntryHeader> DesktopEntryHeader::read(const QString& path)
{
    const QFileInfo info(path);
    if (!info.isFile() || info.size() > maximumEntryBytes)
        return std::nullopt;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    // Asking for one byte more than the limit shows when the file has grown since the size check,
    // so it is refused instead of being parsed cut short.
    const QByteArray bytes = file.read(maximumEntryBytes + 1);
    if (bytes.size() > maximumEntryBytes)
        return std::nullopt;
    return parse(bytes);
}

} // namespace qm
