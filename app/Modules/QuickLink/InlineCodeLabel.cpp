/*
 * Turns text with backtick spans into rich text for a QLabel and sets the label's colour again
 * when its palette or parent changes.
 */
#include "app/Modules/QuickLink/InlineCodeLabel.hpp"

#include <QEvent>

namespace qm {

InlineCodeLabel::InlineCodeLabel(const QString& markdown, double pixelSize, QFont::Weight weight,
                                 QuietAppearance::ColorFunction color, QWidget* parent)
    : QLabel(parent), markdown_(markdown), color_(std::move(color))
{
    setFont(QuietAppearance::font(pixelSize, weight));
    setTextFormat(Qt::RichText);
    setText(toHtml(markdown));
    recolour();
}

QString InlineCodeLabel::plainText() const { return QString(markdown_).remove(u'`'); }

QString InlineCodeLabel::toHtml(const QString& markdown)
{
    QString html;
    bool code = false;
    // The parts lie outside and inside backticks by turns: "a `b` c" gives "a ", "b" and " c".
    // Empty parts are kept, so a text that opens with a backtick still starts outside.
    for (const QString& part : markdown.split(u'`')) {
        if (code)
            html += QStringLiteral("<code style=\"background-color: rgba(127,127,127,0.16)\">&nbsp;")
                + part.toHtmlEscaped() + QStringLiteral("&nbsp;</code>");
        else
            html += part.toHtmlEscaped();
        code = !code;
    }
    return html;
}

void InlineCodeLabel::changeEvent(QEvent* event)
{
    QLabel::changeEvent(event);
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::ParentChange)
        recolour();
}

void InlineCodeLabel::recolour()
{
    // setPalette sends a PaletteChange, which leads back here through changeEvent; the flag ends
    // that loop.
    if (recolouring_)
        return;
    recolouring_ = true;
    QPalette own = palette();
    own.setColor(QPalette::WindowText, color_(QuietAppearance::appearancePalette(this)));
    setPalette(own);
    recolouring_ = false;
}

} // namespace qm
