/*
 * Turns backtick-marked text into rich text for a label and keeps the label's colour matched to
 * the appearance. The source is stored beside the generated markup, so callers read back what they
 * wrote. Palette and parent changes lead to applyColor(), which itself changes the palette and so
 * guards against re-entry.
 */
#include "app/UI/DesignSystem/InlineCodeLabel.hpp"

#include <QEvent>

namespace qm {

InlineCodeLabel::InlineCodeLabel(const QString& text, double pixelSize, QuietAppearance::ColorFunction color,
                                 QWidget* parent)
    : QLabel(parent), source_(text), color_(std::move(color))
{
    // Set explicitly because Qt's automatic detection could take escaped text without tags as
    // plain and show its entities.
    setTextFormat(Qt::RichText);
    setText(html(text));
    setTextInteractionFlags(Qt::NoTextInteraction);
    setFont(QuietAppearance::font(pixelSize));
    setWordWrap(true);
    applyColor();
}

QString InlineCodeLabel::html(const QString& text)
{
    QString html;
    bool inCode = false;
    qsizetype start = 0;
    const auto flush = [&](qsizetype end) {
        // Each piece is escaped on its own, so markup in the source shows literally while the span
        // added here stays live.
        const QString part = text.mid(start, end - start).toHtmlEscaped();
        html +=
            inCode ? QStringLiteral("<span style=\"font-family:monospace\">") + part + QStringLiteral("</span>") : part;
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == QLatin1Char('`')) {
            flush(i);
            inCode = !inCode;
            start = i + 1;
        }
    }
    // An unpaired backtick is shown as typed.
    if (inCode) {
        // Stepping back one takes the backtick in again: for "a`b" the start goes from 2 to 1, and
        // "`b" is added unstyled.
        inCode = false;
        start -= 1;
    }
    flush(text.size());
    return html;
}

void InlineCodeLabel::setSourceText(const QString& text)
{
    if (source_ != text) {
        source_ = text;
        setText(html(text));
    }
}

void InlineCodeLabel::changeEvent(QEvent* event)
{
    QLabel::changeEvent(event);
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::ParentChange) {
        applyColor();
    }
}

void InlineCodeLabel::applyColor()
{
    // setPalette() below can send PaletteChange straight back to changeEvent(); the flag ends that
    // loop.
    if (applying_ || !color_) {
        return;
    }
    applying_ = true;
    QPalette p = palette();
    p.setColor(QPalette::WindowText, color_(QuietAppearance::appearancePalette(this)));
    setPalette(p);
    applying_ = false;
}

} // namespace qm
