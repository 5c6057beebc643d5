/*
 * Filters widget events and, when a field is polished, changes direction or changes its read-only
 * state, sets its horizontal alignment from its layout direction. Line fields take the alignment
 * directly, multi-line ones through their document's default text option.
 */
#include "app/App/TextFieldReadingEdge.hpp"

#include <QEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextDocument>
#include <QTextEdit>

#include <optional>

namespace qm {

namespace {

// `alignment` with its horizontal part at the reading edge, unless it is centred.
std::optional<Qt::Alignment> atReadingEdge(Qt::Alignment alignment, Qt::LayoutDirection direction)
{
    // Justified text is left alone as well as centred text.
    if (alignment & (Qt::AlignHCenter | Qt::AlignJustify))
        return std::nullopt;
    const Qt::Alignment edge = direction == Qt::RightToLeft ? Qt::AlignRight : Qt::AlignLeft;
    // AlignAbsolute stops Qt from mirroring left and right in a right-to-left widget, which would
    // undo the choice. Left with vertical centring thus becomes right, vertical centring and
    // absolute there.
    return (alignment & ~Qt::AlignHorizontal_Mask) | edge | Qt::AlignAbsolute;
}

void alignDocument(QTextDocument& document, Qt::LayoutDirection direction)
{
    QTextOption option = document.defaultTextOption();
    // Setting the option can lay out the whole document again, so an unchanged alignment is not
    // written.
    if (const auto aligned = atReadingEdge(option.alignment(), direction); aligned && *aligned != option.alignment()) {
        option.setAlignment(*aligned);
        document.setDefaultTextOption(option);
    }
}

} // namespace

void TextFieldReadingEdge::align(QWidget& field)
{
    const Qt::LayoutDirection direction = field.layoutDirection();
    if (auto* line = qobject_cast<QLineEdit*>(&field)) {
        if (const auto aligned = atReadingEdge(line->alignment(), direction); aligned && *aligned != line->alignment())
            line->setAlignment(*aligned);
    } else if (auto* plain = qobject_cast<QPlainTextEdit*>(&field); plain != nullptr && !plain->isReadOnly()) {
        alignDocument(*plain->document(), direction);
    } else if (auto* rich = qobject_cast<QTextEdit*>(&field); rich != nullptr && !rich->isReadOnly()) {
        alignDocument(*rich->document(), direction);
    }
}

bool TextFieldReadingEdge::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    // ReadOnlyChange matters because align skips read-only multi-line fields: one that becomes
    // editable is aligned then.
    if ((type == QEvent::Polish || type == QEvent::LayoutDirectionChange || type == QEvent::ReadOnlyChange)
        && watched->isWidgetType())
        align(*static_cast<QWidget*>(watched));
    return QObject::eventFilter(watched, event);
}

} // namespace qm
