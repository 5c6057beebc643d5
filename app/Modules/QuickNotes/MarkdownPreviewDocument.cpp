#include "app/Modules/QuickNotes/MarkdownPreviewDocument.hpp"

#include "app/App/TextPieces.hpp"
#include "app/Modules/QuickNotes/MarkdownLine.hpp"
#include "app/UI/DesignSystem/QuietAppearance.hpp"

#include <QFontMetricsF>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>

namespace qm {

namespace {

constexpr double bodyPixels = 13;

QTextCharFormat textFormat(double pixelSize, QFont::Weight weight, const QColor& color)
{
    QTextCharFormat format;
    format.setFont(QuietAppearance::font(pixelSize, weight), QTextCharFormat::FontPropertiesSpecifiedOnly);
    format.setFontWeight(weight);
    format.setForeground(color);
    return format;
}

QTextCharFormat formatFor(MarkdownLine::Style style, const QColor& color)
{
    switch (style) {
    case MarkdownLine::Style::heading1:
        return textFormat(18, QFont::Bold, color);
    case MarkdownLine::Style::heading2:
        return textFormat(16, QFont::DemiBold, color);
    case MarkdownLine::Style::heading3:
        return textFormat(14, QFont::DemiBold, color);
    default:
        return textFormat(bodyPixels, QFont::Normal, color);
    }
}

} // namespace

void MarkdownPreviewDocument::build(QTextDocument& document, QStringView text, const Look& look)
{
    begin(document, text.toString(), look);
    while (!proceed(std::chrono::nanoseconds::max())) { }
}

void MarkdownPreviewDocument::begin(QTextDocument& document, const QString& text, const Look& look)
{
    document.clear();
    document.setDefaultFont(QuietAppearance::font(bodyPixels));
    document_ = &document;
    text_ = text;
    lines_ = MarkdownLine::split(text_);
    next_ = 0;
    rest_ = {};
    cursor_ = QTextCursor(&document);
    link_ = look.link;
    // One format per style, made once: a long note has thousands of lines.
    static_assert(static_cast<int>(MarkdownLine::Style::body) + 1 == styleCount);
    for (int style = 0; style < styleCount; ++style)
        formats_[style] = formatFor(static_cast<MarkdownLine::Style>(style), look.text);
    bullet_ = formats_[static_cast<int>(MarkdownLine::Style::body)];
    bullet_.setForeground(look.accent);
    // The gap after the bullet is a space stretched to its width: it stays between bullet
    // and text in either direction, and wrapped lines hang under the text.
    const QFontMetricsF metrics(QuietAppearance::font(bodyPixels));
    gap_ = formats_[static_cast<int>(MarkdownLine::Style::body)];
    gap_.setFontLetterSpacingType(QFont::AbsoluteSpacing);
    gap_.setFontLetterSpacing(bulletGap - metrics.horizontalAdvance(u' '));
    const double hanging = metrics.horizontalAdvance(u'•') + bulletGap;

    plainBlock_ = QTextBlockFormat();
    plainBlock_.setLayoutDirection(look.direction);
    plainBlock_.setAlignment(Qt::AlignLeading);
    plainBlock_.setBottomMargin(lineSpacing);
    spacerBlock_ = plainBlock_;
    spacerBlock_.setLineHeight(spacerHeight, QTextBlockFormat::FixedHeight);
    bulletBlock_ = plainBlock_;
    if (look.direction == Qt::RightToLeft)
        bulletBlock_.setRightMargin(hanging);
    else
        bulletBlock_.setLeftMargin(hanging);
    bulletBlock_.setTextIndent(-hanging);
}

bool MarkdownPreviewDocument::proceed(std::chrono::nanoseconds slice)
{
    if (!document_)
        return true;
    const auto end = std::chrono::steady_clock::now()
        + std::min<std::chrono::nanoseconds>(slice, std::chrono::hours(24)); // no overflow
    // One change for the view to lay out, not one per line. A view lays out all that was
    // added at once: a slice adds no more than it lays out in a moment.
    const int start = cursor_.position();
    cursor_.beginEditBlock();
    while (!isComplete()) {
        step();
        if (std::chrono::steady_clock::now() >= end || cursor_.position() - start >= sliceUnits)
            break;
    }
    cursor_.endEditBlock();
    return isComplete();
}

void MarkdownPreviewDocument::step()
{
    if (rest_.isEmpty())
        appendLine(next_++);
    else
        appendPiece();
}

void MarkdownPreviewDocument::appendLine(qsizetype index)
{
    const MarkdownLine line = MarkdownLine::classify(lines_[index]);
    QTextBlockFormat block = line.style == MarkdownLine::Style::spacer ? spacerBlock_
        : line.style == MarkdownLine::Style::bullet                    ? bulletBlock_
                                                                       : plainBlock_;
    if (index + 1 == lines_.size())
        block.setBottomMargin(0);
    const QTextCharFormat& format = formats_[static_cast<int>(line.style)];
    if (index == 0) {
        cursor_.setBlockFormat(block);
        cursor_.setBlockCharFormat(format);
    } else {
        cursor_.insertBlock(block, format);
    }
    if (line.style == MarkdownLine::Style::bullet) {
        cursor_.insertText(QStringLiteral("•"), bullet_);
        cursor_.insertText(QStringLiteral(" "), gap_);
    }
    if (line.style == MarkdownLine::Style::spacer)
        return;
    if (line.text.size() <= TextPieces::pieceLength) {
        inline_.append(cursor_, line.text, format, link_);
        return;
    }
    // Spaced and indented as one paragraph: no space between the pieces, the later ones
    // aligned with the first one's text.
    paragraph_ = block;
    lineFormat_ = format;
    block.setBottomMargin(0);
    cursor_.setBlockFormat(block);
    const qsizetype length = TextPieces::pieceEnd(line.text);
    inline_.append(cursor_, line.text.first(length), format, link_);
    rest_ = line.text.sliced(length);
}

void MarkdownPreviewDocument::appendPiece()
{
    const qsizetype length = TextPieces::pieceEnd(rest_);
    QTextBlockFormat continuation = TextPieces::continuing(paragraph_);
    continuation.setTextIndent(0);
    if (length < rest_.size())
        continuation.setBottomMargin(0); // the last piece keeps the paragraph's spacing
    cursor_.insertBlock(continuation, lineFormat_);
    inline_.append(cursor_, rest_.first(length), lineFormat_, link_);
    rest_ = rest_.sliced(length);
}

} // namespace qm
