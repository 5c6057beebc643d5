#include "app/App/TextPieces.hpp"

#include "core/Engines/UnicodeText.hpp"
#include "core/Storage/TextLimits.hpp"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>
#include <vector>

namespace qm::TextPieces {

namespace {

constexpr int joinMark = QTextFormat::UserProperty + 0x5049; // "PI"

// A white space a wrap may break after: not one a combining mark or joiner holds on to.
bool breaksAfter(QStringView line, qsizetype i)
{
    const QChar c = line[i];
    if (c == QChar::LineSeparator)
        return true;
    if (!UnicodeText::isWhiteSpace(c.unicode()) || UnicodeText::isLineBreak(c.unicode()))
        return false;
    const QChar next = line[i + 1];
    return !next.isMark() && next != QChar(0x200D);
}

void appendPlain(QString& out, QStringView part)
{
    const qsizetype at = out.size();
    out += part;
    for (auto it = out.begin() + at; it != out.end(); ++it)
        if (*it == QChar::ParagraphSeparator || *it == QChar::LineSeparator)
            *it = u'\n';
}

// Hands each piece of each line of `plain` (LF its only break) to `take`, in order, with
// whether the piece starts its line.
template <typename Take> void forEachPiece(QStringView plain, Take&& take)
{
    qsizetype lineStart = 0;
    while (true) {
        qsizetype lineEnd = plain.indexOf(u'\n', lineStart);
        if (lineEnd < 0)
            lineEnd = plain.size();
        QStringView rest = plain.sliced(lineStart, lineEnd - lineStart);
        bool startsLine = true;
        do {
            const qsizetype length = pieceEnd(rest);
            take(rest.first(length), startsLine);
            rest = rest.sliced(length);
            startsLine = false;
        } while (!rest.isEmpty());
        if (lineEnd == plain.size())
            return;
        lineStart = lineEnd + 1;
    }
}

// Which of the document's formats mark a continuing piece, by format index: a block is
// then told by its format's index, with no format made for it.
std::vector<bool> joinFormats(const QTextDocument& document)
{
    const QList<QTextFormat> formats = document.allFormats();
    std::vector<bool> marked(static_cast<size_t>(formats.size()));
    for (qsizetype i = 0; i < formats.size(); ++i)
        marked[static_cast<size_t>(i)] = formats.at(i).boolProperty(joinMark);
    return marked;
}

// Hands `take` each block that continues its line, after the one holding `from` up to
// the one holding `to`, in order. A page of short lines is hundreds of thousands of
// blocks: it has no join at all when no format marks one, and a walk asks each block
// only for its format's index.
template <typename Take> void forEachJoin(const QTextDocument& document, int from, int to, Take&& take)
{
    const std::vector<bool> marked = joinFormats(document);
    if (std::none_of(marked.cbegin(), marked.cend(), [](bool mark) { return mark; }))
        return;
    const QTextBlock last = document.findBlock(to);
    QTextBlock block = document.findBlock(from);
    while (block.isValid() && block != last) {
        block = block.next();
        const int format = block.blockFormatIndex();
        if (format >= 0 && static_cast<size_t>(format) < marked.size() && marked[static_cast<size_t>(format)])
            take(block);
    }
}

} // namespace

bool continuesLine(const QTextBlock& block) { return block.isValid() && block.blockFormat().boolProperty(joinMark); }

QTextBlockFormat continuing(QTextBlockFormat format, bool continues)
{
    if (continues)
        format.setProperty(joinMark, true);
    else
        format.clearProperty(joinMark);
    return format;
}

qsizetype pieceEnd(QStringView line)
{
    if (line.size() <= pieceLength)
        return line.size();
    // A line separator in the latter half, else a space in the last quarter: the piece
    // ends where a wrap might have ended the line anyway.
    for (qsizetype i = pieceLength - 1; i >= pieceLength / 2; --i)
        if (line[i] == QChar::LineSeparator)
            return i + 1;
    for (qsizetype i = pieceLength - 1; i >= pieceLength - pieceLength / 4; --i)
        if (breaksAfter(line, i))
            return i + 1;
    return TextLimits::cuttingLength(line, pieceLength);
}

QString withPlainBreaks(QStringView text)
{
    QString plain;
    plain.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == u'\r') {
            if (i + 1 < text.size() && text[i + 1] == u'\n')
                ++i;
            plain += u'\n';
        } else if (c == QChar::ParagraphSeparator || c == QChar(0xFDD0) || c == QChar(0xFDD1)) {
            plain += u'\n'; // Qt's frame marks also end a block
        } else {
            plain += c;
        }
    }
    return plain;
}

QString text(const QTextDocument& document) { return text(document, 0, document.characterCount() - 1); }

QString text(const QTextDocument& document, int from, int to)
{
    const QString raw = document.toRawText();
    to = std::clamp(to, 0, static_cast<int>(raw.size()));
    from = std::clamp(from, 0, to);
    QString out;
    out.reserve(to - from);
    const QStringView all(raw);
    int at = from;
    forEachJoin(document, from, to, [&](const QTextBlock& join) {
        appendPlain(out, all.sliced(at, join.position() - 1 - at));
        at = join.position();
    });
    appendPlain(out, all.sliced(at, to - at));
    return out;
}

qsizetype joinsBetween(const QTextDocument& document, int from, int to)
{
    qsizetype joins = 0;
    forEachJoin(document, from, to, [&joins](const QTextBlock&) { ++joins; });
    return joins;
}

QString blocksOf(QStringView text, QList<int>& continuingStarts)
{
    const QString plain = withPlainBreaks(text);
    QString blocks;
    blocks.reserve(plain.size() + plain.size() / pieceLength + 1);
    bool first = true;
    forEachPiece(plain, [&](QStringView piece, bool startsLine) {
        if (!startsLine) {
            blocks += QChar::ParagraphSeparator;
            continuingStarts.append(static_cast<int>(blocks.size()));
        } else if (!first) {
            blocks += u'\n';
        }
        blocks += piece;
        first = false;
    });
    return blocks;
}

void markContinuing(QTextDocument& document, const QList<int>& continuingStarts)
{
    if (continuingStarts.isEmpty())
        return;
    const bool undoable = document.isUndoRedoEnabled();
    document.setUndoRedoEnabled(false);
    QTextCursor cursor(&document);
    cursor.beginEditBlock();
    for (const int start : continuingStarts) {
        cursor.setPosition(start);
        cursor.setBlockFormat(continuing(cursor.blockFormat()));
    }
    cursor.endEditBlock();
    document.setUndoRedoEnabled(undoable);
}

void insert(QTextCursor& cursor, QStringView text)
{
    QTextDocument& document = *cursor.document();
    const int from = cursor.selectionStart();
    const int to = cursor.selectionEnd();
    const QTextBlock first = document.findBlock(from);
    const QTextBlock last = document.findBlock(to);
    const int start = first.position();
    const int end = last.position() + last.length() - 1;
    const QString inserted = withPlainBreaks(text);
    // The blocks the selection touches are written again whole, so their lines come out
    // in pieces however long the insertion makes them.
    const QString region = first.text().first(from - start) + inserted + last.text().sliced(to - last.position());
    const qsizetype caretInRegion = (from - start) + inserted.size();
    const QTextBlockFormat lineFormat = continuing(first.blockFormat(), false);
    const QTextBlockFormat joinFormat = continuing(first.blockFormat());

    cursor.beginEditBlock();
    cursor.setPosition(start);
    cursor.setPosition(end, QTextCursor::KeepAnchor);
    cursor.removeSelectedText();
    int caret = -1;
    qsizetype written = 0;
    bool firstPiece = true;
    forEachPiece(region, [&](QStringView piece, bool startsLine) {
        if (!firstPiece) {
            cursor.insertBlock(startsLine ? lineFormat : joinFormat);
            written += startsLine ? 1 : 0; // the line break
        }
        if (caret < 0 && caretInRegion <= written + piece.size())
            caret = cursor.position() + static_cast<int>(caretInRegion - written);
        cursor.insertText(piece.toString());
        written += piece.size();
        firstPiece = false;
    });
    cursor.endEditBlock();
    cursor.setPosition(caret);
}

void split(QTextDocument& document, const QTextBlock& block, const QTextBlockFormat& continuation)
{
    const QString line = block.text();
    if (line.size() <= pieceLength)
        return;
    const QTextBlockFormat format = continuing(continuation);
    QTextCursor cursor(&document);
    cursor.beginEditBlock();
    int at = block.position();
    QStringView rest(line);
    while (rest.size() > pieceLength) {
        const qsizetype end = pieceEnd(rest);
        at += static_cast<int>(end);
        rest = rest.sliced(end);
        cursor.setPosition(at);
        cursor.insertBlock(format);
        ++at; // the new block's separator
    }
    cursor.endEditBlock();
}

bool tidyAround(const QTextCursor& cursor)
{
    QTextDocument& document = *cursor.document();
    const auto emptyPiece = [](const QTextBlock& block) {
        return block.isValid() && block.length() == 1 && (continuesLine(block) || continuesLine(block.next()));
    };
    const QTextBlock block = cursor.block();
    QTextBlock empty;
    for (const QTextBlock& near : {block, block.previous(), block.next()}) {
        if (emptyPiece(near)) {
            empty = near;
            break;
        }
    }
    const bool tooLong = block.length() - 1 > pieceLength;
    if (!empty.isValid() && !tooLong)
        return false;
    QTextCursor edit(&document);
    edit.joinPreviousEditBlock();
    if (empty.isValid()) {
        // The join goes; the merged block keeps the format of the one before, which
        // tells whether it starts a line.
        const int separator = continuesLine(empty) ? empty.position() - 1 : empty.position();
        edit.setPosition(separator);
        edit.setPosition(separator + 1, QTextCursor::KeepAnchor);
        edit.removeSelectedText();
    }
    if (tooLong)
        split(document, cursor.block(), cursor.block().blockFormat());
    edit.endEditBlock();
    return true;
}

} // namespace qm::TextPieces
