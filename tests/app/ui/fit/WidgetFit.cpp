#include "app/ui/fit/WidgetFit.hpp"

#include "app/UI/DesignSystem/QuietLabel.hpp"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QFontMetrics>
#include <QLabel>
#include <QTextLayout>
#include <QWidget>

namespace qm::test {

namespace {

QString textOf(const QWidget& widget)
{
    if (const auto* label = qobject_cast<const QLabel*>(&widget))
        return label->text();
    if (const auto* label = qobject_cast<const QuietLabel*>(&widget))
        return label->text();
    if (const auto* button = qobject_cast<const QAbstractButton*>(&widget))
        return button->text();
    return {};
}

QString describe(const QWidget& widget)
{
    QString name = QString::fromLatin1(widget.metaObject()->className());
    if (!widget.objectName().isEmpty())
        name += QLatin1Char('#') + widget.objectName();
    const QString text = textOf(widget);
    if (!text.isEmpty())
        name += QStringLiteral(" \"") + text + QLatin1Char('"');
    for (const QWidget* up = widget.parentWidget(); up != nullptr; up = up->parentWidget()) {
        if (!up->objectName().isEmpty() && !up->objectName().startsWith(QLatin1String("qt_"))) {
            name += QStringLiteral(" in ") + up->objectName();
            break;
        }
    }
    return name;
}

QString rectText(const QRect& rect)
{
    return QStringLiteral("%1,%2 %3×%4").arg(rect.x()).arg(rect.y()).arg(rect.width()).arg(rect.height());
}

// Lines `text` takes when wrapped at `width`, as the labels wrap it.
int wrappedLineCount(const QString& text, const QFont& font, int width)
{
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    int lines = 0;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        ++lines;
    }
    layout.endLayout();
    return lines;
}

// Why the widget's text does not fit its room, if it does not.
QString textMisfit(const QWidget& widget)
{
    const QString text = textOf(widget);
    if (text.isEmpty())
        return {};
    const QFontMetrics metrics = widget.fontMetrics();
    if (const auto* label = qobject_cast<const QLabel*>(&widget)) {
        if (label->textFormat() == Qt::RichText || Qt::mightBeRichText(text))
            return {};
        const QRect room = label->contentsRect().marginsRemoved(
            QMargins(label->margin(), label->margin(), label->margin(), label->margin()));
        if (label->wordWrap()) {
            if (label->heightForWidth(label->width()) > label->height())
                return QStringLiteral("wraps to %1 px in %2").arg(label->heightForWidth(label->width())).arg(room.height());
            return {};
        }
        const int advance = metrics.horizontalAdvance(text);
        return advance > room.width() ? QStringLiteral("text %1 px wide in %2").arg(advance).arg(room.width()) : QString();
    }
    if (qobject_cast<const QuietLabel*>(&widget)) {
        if (widget.hasHeightForWidth()) {
            const int needed = wrappedLineCount(text, widget.font(), widget.width()) * metrics.lineSpacing();
            return needed > widget.height() ? QStringLiteral("wraps to %1 px in %2").arg(needed).arg(widget.height())
                                            : QString();
        }
        const int advance = metrics.horizontalAdvance(text);
        return advance > widget.width() ? QStringLiteral("text %1 px wide in %2 (elided)").arg(advance).arg(widget.width())
                                        : QString();
    }
    // A button's size hint is its text and symbol with their padding; less cuts or elides the text.
    if (widget.width() < widget.sizeHint().width())
        return QStringLiteral("needs %1 px, has %2").arg(widget.sizeHint().width()).arg(widget.width());
    return {};
}

// The least size the widget's layout would give it, as QLayout works it out.
QSize leastSize(const QWidget& widget)
{
    const QSize set = widget.minimumSize();
    const QSize hint = widget.minimumSizeHint();
    return {set.width() > 0 ? set.width() : hint.width(), set.height() > 0 ? set.height() : hint.height()};
}

const QAbstractScrollArea* scrollAreaOf(const QWidget* viewport)
{
    if (viewport == nullptr)
        return nullptr;
    const auto* area = qobject_cast<const QAbstractScrollArea*>(viewport->parentWidget());
    return area != nullptr && area->viewport() == viewport ? area : nullptr;
}

void walk(const QWidget& widget, const QWidget& window, QStringList& found)
{
    for (const QObject* child : widget.children()) {
        const auto* inner = qobject_cast<const QWidget*>(child);
        if (inner == nullptr || inner->isWindow() || !inner->isVisibleTo(&window))
            continue;
        const QRect place = inner->geometry();
        if (const QAbstractScrollArea* area = scrollAreaOf(&widget)) {
            // Scrolled content may run past the bottom, never past the sides.
            if (area->horizontalScrollBarPolicy() == Qt::ScrollBarAlwaysOff
                && (place.left() < 0 || place.right() >= widget.width()))
                found << QStringLiteral("%1: %2 in a scroll area %3 wide")
                             .arg(describe(*inner), rectText(place))
                             .arg(widget.width());
        } else if (!widget.rect().contains(place)) {
            found << QStringLiteral("%1: %2 past the edge of %3 (%4)")
                         .arg(describe(*inner), rectText(place), describe(widget), rectText(widget.rect()));
        }
        const QSize least = leastSize(*inner);
        const QSizePolicy policy = inner->sizePolicy();
        if (policy.horizontalPolicy() != QSizePolicy::Ignored && inner->width() < least.width())
            found << QStringLiteral("%1: %2 px wide, below its least %3").arg(describe(*inner)).arg(inner->width()).arg(least.width());
        if (const QString misfit = textMisfit(*inner); !misfit.isEmpty())
            found << QStringLiteral("%1: %2").arg(describe(*inner), misfit);
        walk(*inner, window, found);
    }
}

} // namespace

QStringList misfits(const QWidget& window)
{
    QStringList found;
    walk(window, window, found);
    return found;
}

} // namespace qm::test
