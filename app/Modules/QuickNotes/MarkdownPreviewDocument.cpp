#include "app/Modules/QuickNotes/MarkdownPreviewDocument.hpp"

#include "app/Modules/QuickNotes/MarkdownLine.hpp"
#include "app/UI/DesignSystem/QuietAppearance.hpp"

#include <QFontMetricsF>
#include <QTextCursor>
#include <QTextDocument>

#include <array>

namespace qm {

namespace {

constexpr double bodyPixels = 13;
constexpr int styleCount = static_cast<int>(MarkdownLine::Style::body) + 1;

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
    document.clear();
    document.setDefaultFont(QuietAppearance::font(bodyPixels));
    // One format per style, made once: a long note has thousands of lines.
    std::array<QTextCharFormat, styleCount> formats;
    for (int style = 0; style < styleCount; ++style)
        formats[style] = formatFor(static_cast<MarkdownLine::Style>(style), look.text);
    QTextCharFormat bullet = formats[static_cast<int>(MarkdownLine::Style::body)];
    bullet.setForeground(look.accent);
    // The gap after the bullet is a space stretched to its width: it stays between bullet
    // and text in either direction, and wrapped lines hang under the text.
    const QFontMetricsF metrics(QuietAppearance::font(bodyPixels));
    QTextCharFormat gap = formats[static_cast<int>(MarkdownLine::Style::body)];
    gap.setFontLetterSpacingType(QFont::AbsoluteSpacing);
    gap.setFontLetterSpacing(bulletGap - metrics.horizontalAdvance(u' '));
    const double hanging = metrics.horizontalAdvance(u'•') + bulletGap;

    QTextBlockFormat plainBlock;
    plainBlock.setLayoutDirection(look.direction);
    plainBlock.setAlignment(Qt::AlignLeading);
    plainBlock.setBottomMargin(lineSpacing);
    QTextBlockFormat spacerBlock = plainBlock;
    spacerBlock.setLineHeight(spacerHeight, QTextBlockFormat::FixedHeight);
    QTextBlockFormat bulletBlock = plainBlock;
    if (look.direction == Qt::RightToLeft)
        bulletBlock.setRightMargin(hanging);
    else
        bulletBlock.setLeftMargin(hanging);
    bulletBlock.setTextIndent(-hanging);

    QTextCursor cursor(&document);
    cursor.beginEditBlock();
    const QList<QStringView> lines = MarkdownLine::split(text);
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const MarkdownLine line = MarkdownLine::classify(lines[i]);
        QTextBlockFormat block = line.style == MarkdownLine::Style::spacer ? spacerBlock
            : line.style == MarkdownLine::Style::bullet                    ? bulletBlock
                                                                           : plainBlock;
        if (i + 1 == lines.size())
            block.setBottomMargin(0);
        const QTextCharFormat& format = formats[static_cast<int>(line.style)];
        if (i == 0) {
            cursor.setBlockFormat(block);
            cursor.setBlockCharFormat(format);
        } else {
            cursor.insertBlock(block, format);
        }
        if (line.style == MarkdownLine::Style::bullet) {
            cursor.insertText(QStringLiteral("•"), bullet);
            cursor.insertText(QStringLiteral(" "), gap);
        }
        if (line.style != MarkdownLine::Style::spacer)
            inline_.append(cursor, line.text, format, look.link);
    }
    cursor.endEditBlock();
}

} // namespace qm
