#include "app/Modules/QuickNotes/MarkdownPreviewDocument.hpp"

#include "app/Modules/QuickNotes/MarkdownLine.hpp"
#include "app/UI/DesignSystem/QuietAppearance.hpp"

#include <QFontMetricsF>
#include <QTextCursor>
#include <QTextDocument>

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
    document.clear();
    document.setDefaultFont(QuietAppearance::font(bodyPixels));
    const QTextCharFormat body = formatFor(MarkdownLine::Style::body, look.text);
    QTextCharFormat bullet = body;
    bullet.setForeground(look.accent);
    // The gap after the bullet, so wrapped lines of its text line up under the text.
    bullet.setFontLetterSpacingType(QFont::AbsoluteSpacing);
    bullet.setFontLetterSpacing(bulletGap);
    const double hanging = QFontMetricsF(QuietAppearance::font(bodyPixels)).horizontalAdvance(u'•') + bulletGap;

    QTextCursor cursor(&document);
    cursor.beginEditBlock();
    const QList<QStringView> lines = MarkdownLine::split(text);
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const MarkdownLine line = MarkdownLine::classify(lines[i]);
        QTextBlockFormat block;
        block.setLayoutDirection(look.direction);
        block.setAlignment(Qt::AlignLeading);
        block.setBottomMargin(i + 1 < lines.size() ? lineSpacing : 0);
        if (line.style == MarkdownLine::Style::spacer)
            block.setLineHeight(spacerHeight, QTextBlockFormat::FixedHeight);
        if (line.style == MarkdownLine::Style::bullet) {
            if (look.direction == Qt::RightToLeft)
                block.setRightMargin(hanging);
            else
                block.setLeftMargin(hanging);
            block.setTextIndent(-hanging);
        }
        const QTextCharFormat format = formatFor(line.style, look.text);
        if (i == 0) {
            cursor.setBlockFormat(block);
            cursor.setBlockCharFormat(format);
        } else {
            cursor.insertBlock(block, format);
        }
        if (line.style == MarkdownLine::Style::bullet)
            cursor.insertText(QStringLiteral("•"), bullet);
        if (line.style != MarkdownLine::Style::spacer)
            inline_.append(cursor, line.text, format, look.link);
    }
    cursor.endEditBlock();
}

} // namespace qm
