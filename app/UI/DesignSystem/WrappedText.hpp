#pragma once

#include "core/Engines/LineBreaks.hpp"

#include <QFont>
#include <QFontMetricsF>
#include <QStringList>
#include <memory>

class QTextLayout;

namespace qm {

// A text in a font broken into lines of a width: between words (in Japanese between
// phrases, `lineBreaks`), each line taking as many as fit; a word (or phrase) wider than
// a line on its own breaks where its script allows, and only then anywhere. A line feed
// ends a line. Where the text may break is found once, for every width asked after, and
// the lines of the last width asked are kept (a layout asks for them again and again).
class WrappedText {
public:
    WrappedText(QString text, const QFont& font);
    WrappedText(WrappedText&&) noexcept;
    WrappedText& operator=(WrappedText&&) noexcept;
    ~WrappedText();

    const QString& text() const { return text_; }
    const QFont& font() const { return font_; }
    QStringList lines(qreal width) const;
    // At most `maxLines` lines (0: no limit); the last one holds the rest of the text,
    // elided at its end.
    QStringList lines(qreal width, int maxLines) const;
    // The width of the widest word (of a Japanese phrase, of its widest word): narrower
    // than this, a word has to break.
    qreal widestWord() const;

    static QStringList lines(const QString& text, const QFont& font, qreal width);

private:
    // Where the line that starts at `start` ends.
    qsizetype lineEnd(qsizetype start, qreal width) const;
    // The farthest place before `end` that ends a line from `start` within `width`, of the
    // kinds up to `worst`; `start` when none does.
    qsizetype farthestFitting(qsizetype start, qsizetype end, qreal width, LineBreak::Kind worst) const;
    qsizetype farthestFittingCharacter(qsizetype start, qsizetype end, qreal width) const;
    bool fits(qsizetype start, qsizetype end, qreal width) const;
    qreal advance(qsizetype start, qsizetype end) const;
    // The start of each line.
    QList<qsizetype> lineStarts(qreal width) const;
    QString piece(qsizetype start, qsizetype end) const;

    QString text_;
    QFont font_;
    QFontMetricsF metrics_;
    QList<LineBreak> breaks_;
    // The text laid out once, where it runs left to right only, a line of the layout for
    // each line it is given: a piece's width is then the distance between its ends on its
    // line. Else (none) each piece is measured on its own.
    std::unique_ptr<QTextLayout> layout_;
    mutable qreal keptWidth_ = -1;
    mutable int keptMaxLines_ = 0;
    mutable QStringList keptLines_;
};

} // namespace qm
