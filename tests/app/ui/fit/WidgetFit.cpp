#include "app/ui/fit/WidgetFit.hpp"

#include "app/ui/fit/DrawnTextFit.hpp"
#include "app/ui/fit/WordBoundaries.hpp"
#include "support/QtWrappedLines.hpp"

#include "app/UI/DesignSystem/ContentHeightScrollArea.hpp"
#include "app/UI/DesignSystem/QuietLabel.hpp"
#include "app/UI/DesignSystem/WholeText.hpp"
#include "app/UI/DesignSystem/WrappedText.hpp"
#include "core/Engines/ShortcutText.hpp"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QComboBox>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTextEdit>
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

// A key of a hint line ("Esc Close") ending a line leaves its caption on the next.
QString keyEndingALine(const QStringList& lines)
{
    static const QStringList keys = {ShortcutText::forDisplay(u"↩"), ShortcutText::forDisplay(u"⎋"),
                                     ShortcutText::forDisplay(u"⇥"), QStringLiteral("↑↓"),
                                     QStringLiteral("←/→"),          QStringLiteral("1–9")};
    for (qsizetype i = 0; i + 1 < lines.size(); ++i)
        for (const QString& key : keys)
            if (lines[i] == key || lines[i].endsWith(QLatin1Char(' ') + key))
                return key;
    return {};
}

// Where each line of a wrapped text after the first starts in it.
QList<qsizetype> lineStarts(const QString& text, const QStringList& lines)
{
    QList<qsizetype> starts;
    qsizetype from = 0;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const qsizetype at = text.indexOf(lines[i], from);
        if (at < 0)
            break;
        if (i > 0)
            starts << at;
        from = at + lines[i].size();
    }
    return starts;
}

// A line that ends inside a word ("простран/ств", "ウインドウスイッ/チャー"): text breaks
// between words, and inside one only when the word is wider than the widest line the
// text is ever given.
QString inWordBreakMisfit(const QString& text, const QStringList& lines, const QFont& font, qreal widest)
{
    const WordBoundaries words(text);
    const QFontMetricsF metrics(font);
    for (const qsizetype at : lineStarts(text, lines)) {
        if (words.allowBreakAt(at))
            continue;
        const auto [start, end] = words.unbrokenAround(at);
        const QString word = text.mid(start, end - start).trimmed();
        if (metrics.horizontalAdvance(word) <= widest)
            return QStringLiteral("breaks \"%1\" inside the word \"%2\"")
                .arg(QStringList(lines).join(QStringLiteral(" / ")), word);
    }
    return {};
}

// QLineEdit keeps the style option of its frame to itself.
struct LineEditStyle : QLineEdit {
    using QLineEdit::initStyleOption;
};

// The width a line edit gives its placeholder, as QLineEdit::paintEvent works it out.
int placeholderRoom(const QLineEdit& edit)
{
    QStyleOptionFrame option;
    (edit.*(&LineEditStyle::initStyleOption))(&option);
    const QRect contents = edit.style()->subElementRect(QStyle::SE_LineEditContents, &option, &edit);
    constexpr int lineEditHorizontalMargin = 2;
    return contents.marginsRemoved(edit.textMargins()).width() - 2 * lineEditHorizontalMargin;
}

// Why the widget's placeholder does not fit its room, if it does not: a line edit elides
// it, a text edit cuts it off at the bottom.
QString placeholderMisfit(const QWidget& widget)
{
    if (const auto* edit = qobject_cast<const QLineEdit*>(&widget)) {
        const QString text = edit->placeholderText();
        const int advance = edit->fontMetrics().horizontalAdvance(text);
        const int room = placeholderRoom(*edit);
        return !text.isEmpty() && advance > room
            ? QStringLiteral("placeholder \"%1\" %2 px wide in %3 (elided)").arg(text).arg(advance).arg(room)
            : QString();
    }
    const QWidget* viewport = nullptr;
    QString text;
    if (const auto* edit = qobject_cast<const QPlainTextEdit*>(&widget)) {
        viewport = edit->viewport();
        text = edit->placeholderText();
    } else if (const auto* rich = qobject_cast<const QTextEdit*>(&widget)) {
        viewport = rich->viewport();
        text = rich->placeholderText();
    }
    if (viewport == nullptr || text.isEmpty())
        return {};
    const int height = static_cast<int>(WrappedText::lines(text, widget.font(), viewport->width()).size())
        * widget.fontMetrics().lineSpacing();
    return height > viewport->height()
        ? QStringLiteral("placeholder \"%1\" %2 px high in %3").arg(text).arg(height).arg(viewport->height())
        : QString();
}

// A scroll area that grows with its content up to a limit scrolls only at that limit.
QString contentHeightMisfit(const QWidget& widget)
{
    const auto* area = dynamic_cast<const ContentHeightScrollArea*>(&widget);
    if (area == nullptr)
        return {};
    const int overrun = area->verticalScrollBar()->maximum();
    return overrun > 0 && area->height() < area->heightLimit()
        ? QStringLiteral("scrolls by %1 px at %2 px high, below its limit of %3")
              .arg(overrun)
              .arg(area->height())
              .arg(area->heightLimit())
        : QString();
}

// A scroll area of widgets that shows no scroll bar gives no sign of what runs past its
// bottom: with the few items each surface shows, its content fits. (An item view such as
// the palette's list is not one: it is made to scroll through many rows.)
QString hiddenOverrunMisfit(const QWidget& widget)
{
    const auto* area = qobject_cast<const QScrollArea*>(&widget);
    if (area == nullptr || area->verticalScrollBarPolicy() != Qt::ScrollBarAlwaysOff)
        return {};
    const int overrun = area->verticalScrollBar()->maximum();
    return overrun > 0 ? QStringLiteral("content runs %1 px past its bottom at %2 px high, with no scroll bar")
                             .arg(overrun)
                             .arg(area->viewport()->height())
                       : QString();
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
                return QStringLiteral("wraps to %1 px in %2")
                    .arg(label->heightForWidth(label->width()))
                    .arg(room.height());
            return inWordBreakMisfit(text, qtWrappedLines(text, label->font(), room.width()), label->font(),
                                     label->maximumWidth());
        }
        const int advance = metrics.horizontalAdvance(text);
        return advance > room.width() ? QStringLiteral("text %1 px wide in %2").arg(advance).arg(room.width())
                                      : QString();
    }
    if (const auto* quiet = qobject_cast<const QuietLabel*>(&widget)) {
        if (widget.hasHeightForWidth()) {
            const int limit = quiet->maximumTextWidth();
            const int width = limit > 0 ? std::min(widget.width(), limit) : widget.width();
            const QStringList lines = WrappedText::lines(text, widget.font(), width);
            const auto needed = static_cast<int>(lines.size()) * metrics.lineSpacing();
            if (needed > widget.height())
                return QStringLiteral("wraps to %1 px in %2").arg(needed).arg(widget.height());
            if (const QString key = keyEndingALine(lines); !key.isEmpty())
                return QStringLiteral("wraps between the key %1 and its caption").arg(key);
            return inWordBreakMisfit(text, lines, widget.font(), limit > 0 ? limit : widget.maximumWidth());
        }
        const int advance = metrics.horizontalAdvance(text);
        return advance > widget.width()
            ? QStringLiteral("text %1 px wide in %2 (elided)").arg(advance).arg(widget.width())
            : QString();
    }
    // A button's size hint is its text and symbol with their padding; less cuts or elides the text.
    if (widget.width() < widget.sizeHint().width())
        return QStringLiteral("needs %1 px, has %2").arg(widget.sizeHint().width()).arg(widget.width());
    return {};
}

// QAbstractItemView keeps the style option of its rows to itself.
struct ItemViewStyle : QAbstractItemView {
    using QAbstractItemView::initViewItemOption;
};

// Why a text of ours in a painted row does not show whole, if it does not.
QString wholeTextMisfit(const WholeText& text)
{
    const QFontMetrics metrics(text.font);
    if (text.wraps) {
        const QStringList lines = WrappedText::lines(text.text, text.font, text.box.width());
        const auto needed = static_cast<int>(lines.size()) * metrics.lineSpacing();
        if (needed > text.box.height())
            return QStringLiteral("wraps to %1 px in %2").arg(needed).arg(text.box.height());
        return inWordBreakMisfit(text.text, lines, text.font, text.box.width());
    }
    const int advance = metrics.horizontalAdvance(text.text);
    return advance > text.box.width() ? QStringLiteral("text %1 px wide in %2").arg(advance).arg(text.box.width())
                                      : QString();
}

// The texts of ours that a painted widget (from what it drew, `drawn`) or a view's rows
// draw and do not show whole: every row's, those scrolled out of sight too.
QStringList paintedMisfits(const QWidget& widget, const QList<DrawnText>& drawn)
{
    QStringList found;
    if (const auto* painter = dynamic_cast<const WholeTextPainter*>(&widget)) {
        const QList<WholeText> texts = painter->wholeTexts();
        for (const WholeText& text : texts)
            if (const QString misfit = wholeTextMisfit(text); !misfit.isEmpty())
                found << QStringLiteral("\"%1\": %2").arg(text.text, misfit);
        found << drawnWholeTextMisfits(drawn, texts);
    }
    const auto* view = qobject_cast<const QAbstractItemView*>(&widget);
    const auto* rows = view != nullptr ? dynamic_cast<const WholeTextRows*>(view->itemDelegate()) : nullptr;
    if (rows == nullptr || view->model() == nullptr)
        return found;
    const QAbstractItemModel& model = *view->model();
    for (int row = 0; row < model.rowCount(view->rootIndex()); ++row) {
        const QModelIndex index = model.index(row, 0, view->rootIndex());
        QStyleOptionViewItem option;
        (view->*(&ItemViewStyle::initViewItemOption))(&option);
        option.rect = view->visualRect(index);
        option.widget = view;
        const QList<WholeText> texts = rows->wholeTexts(option, index);
        for (const WholeText& text : texts)
            if (const QString misfit = wholeTextMisfit(text); !misfit.isEmpty())
                found << QStringLiteral("row %1 \"%2\": %3").arg(row).arg(text.text, misfit);
        const QList<DrawnText> rowDrawn =
            textDrawnOn(view->viewport()->size(), view->logicalDpiY(),
                        [&](QPainter& painter) { view->itemDelegate()->paint(&painter, option, index); });
        for (const QString& misfit : drawnWholeTextMisfits(rowDrawn, texts))
            found << QStringLiteral("row %1 %2").arg(row).arg(misfit);
    }
    return found;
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

// The text a widget draws that does not show whole in it, read from its drawing, and the
// texts of ours it or its rows paint. A line field's text scrolls within it by design
// (its placeholder is looked at above).
QStringList drawnMisfits(QWidget& widget)
{
    const QList<DrawnText> drawn = textDrawnBy(widget, false);
    QStringList found = paintedMisfits(widget, drawn);
    if (qobject_cast<const QLineEdit*>(&widget) != nullptr)
        return found;
    QString text = textOf(widget);
    if (const auto* label = qobject_cast<const QLabel*>(&widget);
        label != nullptr && (label->textFormat() == Qt::RichText || Qt::mightBeRichText(text)))
        text.clear();
    if (const auto* box = qobject_cast<const QComboBox*>(&widget))
        text = box->currentText();
    found << runsOutside(drawn, {QRectF(widget.rect()), scrollAreaOf(&widget) != nullptr});
    QString missing = lettersNotDrawn(text, drawn);
    // A button may show its text through labels of its own.
    if (!missing.isEmpty() && !widget.findChildren<QWidget*>(Qt::FindDirectChildrenOnly).isEmpty())
        missing = lettersNotDrawn(text, textDrawnBy(widget));
    if (!missing.isEmpty())
        found << QStringLiteral("draws no \"%1\" of its text").arg(missing);
    return found;
}

void walk(const QWidget& widget, const QWidget& window, QStringList& found)
{
    for (QObject* child : widget.children()) {
        auto* inner = qobject_cast<QWidget*>(child);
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
            found << QStringLiteral("%1: %2 px wide, below its least %3")
                         .arg(describe(*inner))
                         .arg(inner->width())
                         .arg(least.width());
        QStringList misfits = drawnMisfits(*inner);
        misfits << textMisfit(*inner) << placeholderMisfit(*inner) << contentHeightMisfit(*inner)
                << hiddenOverrunMisfit(*inner);
        for (const QString& misfit : misfits)
            if (!misfit.isEmpty())
                found << QStringLiteral("%1: %2").arg(describe(*inner), misfit);
        walk(*inner, window, found);
    }
}

} // namespace

QStringList misfits(QWidget& window)
{
    QStringList found;
    for (const QString& misfit : drawnMisfits(window))
        found << QStringLiteral("%1: %2").arg(describe(window), misfit);
    walk(window, window, found);
    return found;
}

} // namespace qm::test
