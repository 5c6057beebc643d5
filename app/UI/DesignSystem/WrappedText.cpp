#include "app/UI/DesignSystem/WrappedText.hpp"

#include <QTextBoundaryFinder>
#include <QTextLayout>
#include <QVarLengthArray>

#include <algorithm>

namespace qm {

namespace {

bool atMost(LineBreak::Kind kind, LineBreak::Kind worst) { return static_cast<int>(kind) <= static_cast<int>(worst); }

// Nothing in it runs right to left, and nothing ends a paragraph: laid out, its letters
// stand in their order on each line.
bool runsLeftToRight(const QString& text)
{
    return std::none_of(text.begin(), text.end(), [](QChar c) {
        switch (c.direction()) {
        case QChar::DirR:
        case QChar::DirAL:
        case QChar::DirAN:
        case QChar::DirRLE:
        case QChar::DirRLO:
        case QChar::DirRLI:
        case QChar::DirB:
            return true;
        default:
            return false;
        }
    });
}

} // namespace

WrappedText::WrappedText(QString text, const QFont& font)
    : text_(std::move(text)), font_(font), metrics_(font), breaks_(lineBreaks(text_))
{
    if (breaks_.isEmpty() || !runsLeftToRight(text_))
        return;
    layout_ = std::make_unique<QTextLayout>(text_, font_);
    QTextOption option;
    option.setWrapMode(QTextOption::NoWrap);
    layout_->setTextOption(option);
    layout_->beginLayout();
    // A line separator (U+2028) ends a line of the layout however wide: one line for each.
    while (layout_->createLine().isValid()) { }
    layout_->endLayout();
}

WrappedText::WrappedText(WrappedText&&) noexcept = default;
WrappedText& WrappedText::operator=(WrappedText&&) noexcept = default;
WrappedText::~WrappedText() = default;

QStringList WrappedText::lines(const QString& text, const QFont& font, qreal width)
{
    return WrappedText(text, font).lines(width);
}

QString WrappedText::piece(qsizetype start, qsizetype end) const { return text_.mid(start, end - start).trimmed(); }

qreal WrappedText::advance(qsizetype start, qsizetype end) const
{
    // Without the spaces at its ends.
    while (start < end && text_[start].isSpace())
        ++start;
    while (end > start && text_[end - 1].isSpace())
        --end;
    if (layout_) {
        // A position past the end of its line would measure as the line's end.
        const QTextLine line = layout_->lineForTextPosition(static_cast<int>(start));
        if (line.isValid() && end <= line.textStart() + line.textLength())
            return line.cursorToX(static_cast<int>(end)) - line.cursorToX(static_cast<int>(start));
    }
    // In place: no copy of the text.
    return metrics_.horizontalAdvance(QString::fromRawData(text_.constData() + start, end - start));
}

bool WrappedText::fits(qsizetype start, qsizetype end, qreal width) const { return advance(start, end) <= width; }

qsizetype WrappedText::farthestFitting(qsizetype start, qsizetype end, qreal width, LineBreak::Kind worst) const
{
    // The rest of a short text may fit whole: one measure for a text of one line. Never
    // for the rest of a paragraph, which would cost a measure of all of it on each line.
    if (static_cast<qreal>(end - start) * metrics_.averageCharWidth() <= 2 * width && fits(start, end, width))
        return end;
    QVarLengthArray<qsizetype, 64> ends;
    for (const LineBreak& place : breaks_) {
        if (place.position >= end)
            break;
        if (place.position > start && atMost(place.kind, worst))
            ends << place.position;
    }
    ends << end;
    // A longer line is never narrower. The first end that does not fit is found in steps
    // that double, then by halves: a line is short next to a paragraph, and the pieces
    // measured stay near its length.
    const auto fitting = [&](qsizetype at) { return fits(start, at, width); };
    qsizetype bound = 1;
    while (bound <= ends.size() && fitting(ends[bound - 1]))
        bound *= 2;
    const auto* past =
        std::partition_point(ends.begin() + bound / 2, ends.begin() + std::min(bound - 1, ends.size()), fitting);
    return past == ends.begin() ? start : *(past - 1);
}

qsizetype WrappedText::farthestFittingCharacter(qsizetype start, qsizetype end, qreal width) const
{
    QTextBoundaryFinder characters(QTextBoundaryFinder::Grapheme, text_);
    characters.setPosition(start);
    // One character at least, however narrow the line.
    qsizetype found = characters.toNextBoundary();
    for (qsizetype at = characters.toNextBoundary(); at > 0 && at <= end && fits(start, at, width);
         at = characters.toNextBoundary())
        found = at;
    return found > start ? found : end;
}

qsizetype WrappedText::lineEnd(qsizetype start, qreal width) const
{
    qsizetype limit = text_.size();
    qsizetype wordEnd = -1;
    for (const LineBreak& place : breaks_) {
        if (place.position <= start)
            continue;
        if (wordEnd < 0 && place.kind == LineBreak::Kind::betweenWords)
            wordEnd = place.position;
        if (place.mandatory) {
            limit = place.position;
            break;
        }
    }
    if (const qsizetype end = farthestFitting(start, limit, width, LineBreak::Kind::betweenWords); end > start)
        return end;
    // The first word is wider than the line on its own.
    wordEnd = wordEnd < 0 ? limit : std::min(wordEnd, limit);
    for (const LineBreak::Kind worst : {LineBreak::Kind::insidePhrase, LineBreak::Kind::insideWord})
        if (const qsizetype end = farthestFitting(start, wordEnd, width, worst); end > start)
            return end;
    return farthestFittingCharacter(start, wordEnd, width);
}

QList<qsizetype> WrappedText::lineStarts(qreal width) const
{
    QList<qsizetype> starts;
    if (text_.isEmpty() || width <= 0)
        return starts;
    for (qsizetype start = 0; start < text_.size(); start = lineEnd(start, width))
        starts << start;
    return starts;
}

QStringList WrappedText::lines(qreal width) const { return lines(width, 0); }

QStringList WrappedText::lines(qreal width, int maxLines) const
{
    if (width == keptWidth_ && maxLines == keptMaxLines_)
        return keptLines_;
    const QList<qsizetype> starts = lineStarts(width);
    QStringList lines;
    for (qsizetype i = 0; i < starts.size(); ++i) {
        if (maxLines > 0 && i == maxLines - 1 && starts.size() > maxLines) {
            lines << metrics_.elidedText(text_.mid(starts[i]).simplified(), Qt::ElideRight, width);
            break;
        }
        lines << piece(starts[i], i + 1 < starts.size() ? starts[i + 1] : text_.size());
    }
    keptWidth_ = width;
    keptMaxLines_ = maxLines;
    keptLines_ = lines;
    return lines;
}

qreal WrappedText::widestWord() const
{
    qreal widest = 0;
    qsizetype start = 0;
    const auto measure = [&](qsizetype end) {
        widest = std::max(widest, advance(start, end));
        start = end;
    };
    for (const LineBreak& place : breaks_)
        if (atMost(place.kind, LineBreak::Kind::insidePhrase))
            measure(place.position);
    measure(text_.size());
    return widest;
}

} // namespace qm
