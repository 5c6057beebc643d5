/*
 * Shows a text with its code spans as rich text and keeps its colour in step with the palette,
 * while source_ holds the text as written.
 */
#include "app/Modules/Snippets/InlineCodeLabel.hpp"

#include "app/Modules/Snippets/SnippetTexts.hpp"

#include <QEvent>

namespace qm {

InlineCodeLabel::InlineCodeLabel(const QString& text, double pixelSize, QuietAppearance::ColorFunction color,
                                 QWidget* parent)
    : QLabel(parent), source_(text), color_(std::move(color))
{
    setTextFormat(Qt::RichText);
    setText(SnippetTexts::inlineCodeHtml(text));
    setTextInteractionFlags(Qt::NoTextInteraction);
    setFont(QuietAppearance::font(pixelSize));
    setWordWrap(true);
    applyColor();
}

void InlineCodeLabel::setSourceText(const QString& text)
{
    // Compared with the source, not with text(), which holds the generated HTML.
    if (source_ != text) {
        source_ = text;
        setText(SnippetTexts::inlineCodeHtml(text));
    }
}

void InlineCodeLabel::changeEvent(QEvent* event)
{
    QLabel::changeEvent(event);
    // A new parent can bring another palette, so the colour is worked out again then too.
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::ParentChange) {
        applyColor();
    }
}

void InlineCodeLabel::applyColor()
{
    // setPalette() below sends a PaletteChange of its own, which comes back here through
    // changeEvent(); without the flag it would recurse. Without a colour function the inherited
    // palette stays.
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
