/*
 * Measures and paints the sidebar's rows: headers, fixed pages and modules. Everything rests on
 * title, which gives a row's text, font and text box; sizeHint wraps in that box to find the
 * height, paint draws into it, and wholeTexts hands it out. Geometry is worked out from left to
 * right first and then placed by ReadingOrder for the row's direction. A change to an inset or
 * font must go through title, or measured and painted lines drift apart.
 */
#include "app/UI/Settings/SettingsSidebarDelegate.hpp"

#include "app/UI/DesignSystem/QuietAppearance.hpp"
#include "app/UI/DesignSystem/QuietPalette.hpp"
#include "app/UI/DesignSystem/QuietSymbol.hpp"
#include "app/UI/DesignSystem/ReadingOrder.hpp"
#include "app/UI/DesignSystem/WrappedText.hpp"
#include "app/UI/Settings/SettingsSidebarModel.hpp"

#include <QAbstractScrollArea>
#include <QPainter>
#include <QPainterPath>
#include <cmath>

namespace qm {

namespace {

using Kind = SettingsSidebarModel::Kind;

constexpr int rowHeight = 30;
constexpr int headerHeight = 30;
constexpr int horizontalInset = 10;
// Together with the gap this sets where titles begin. paint uses the column for the symbol and
// title skips it, so both must read the same constant.
constexpr int symbolColumn = 20;
constexpr int gap = 8;
constexpr double dotSide = 6;

Kind kindOf(const QModelIndex& index) { return static_cast<Kind>(index.data(SettingsSidebarModel::KindRole).toInt()); }

int oneLineHeight(Kind kind) { return kind == Kind::header ? headerHeight : rowHeight; }

// Rows span the list's viewport.
int rowWidth(const QStyleOptionViewItem& option)
{
    // The cast also yields null for a missing widget; the option's own width is then used.
    const auto* list = qobject_cast<const QAbstractScrollArea*>(option.widget);
    return list != nullptr ? list->viewport()->width() : option.rect.width();
}

// The area of the highlight. The 1 px taken off at top and bottom leaves 2 px between the
// highlights of neighbouring rows.
QRectF rowOf(const QStyleOptionViewItem& option) { return QRectF(option.rect).adjusted(8, 1, -8, -1); }

QRectF contentOf(const QRectF& row) { return row.adjusted(horizontalInset, 0, -horizontalInset, 0); }

// The text on as many lines as its box needs, centred in it, each line in the painter's
// direction.
void drawLines(QPainter& painter, const WholeText& text, Qt::Alignment leading)
{
    const QStringList lines = WrappedText::lines(text.text, text.font, text.box.width());
    const int step = QFontMetrics(text.font).lineSpacing();
    // Centres the whole block, not each line. With 16 px line spacing, one line in a box from 1 to
    // 29 starts at 15 - 8 = 7; two lines in the taller box from 1 to 45 start at 23 - 16 = 7 as
    // well.
    double top = text.box.center().y() - static_cast<double>(lines.size() * step) / 2;
    for (const QString& line : lines) {
        painter.drawText(QRectF(text.box.left(), top, text.box.width(), step), leading | Qt::AlignVCenter, line);
        top += step;
    }
}

} // namespace

QSize SettingsSidebarDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    // A title longer than its row takes the lines it needs.
    const int height = oneLineHeight(kindOf(index));
    QStyleOptionViewItem row = option;
    // The wrapping depends on the width, so the title is measured at the width the row will have
    // in the viewport, whatever rect the option came with.
    row.rect.setSize(QSize(rowWidth(option), height));
    const WholeText title = SettingsSidebarDelegate::title(row, index);
    // At least one line, so an empty title keeps the normal height. Each further line adds one
    // line spacing: three lines at 16 px give 30 + 2 * 16 = 62.
    const auto lines = std::max<qsizetype>(
        1, WrappedText::lines(title.text, title.font, title.box.width()).size());
    return {option.rect.width(), height + static_cast<int>(lines - 1) * QFontMetrics(title.font).lineSpacing()};
}

int SettingsSidebarDelegate::oneLineRowWidth(const QAbstractItemModel& model)
{
    QStyleOptionViewItem option;
    option.rect = QRect(0, 0, 1000, rowHeight); // wider than any title
    int widest = 0;
    for (int row = 0; row < model.rowCount(); ++row) {
        const WholeText title = SettingsSidebarDelegate::title(option, model.index(row, 0));
        // What a row needs besides its text, found by subtracting the text box from the trial
        // width. For a module the box runs from 46 to 968, so 1000 - 922 = 78; a title 100.3 wide
        // then needs 178.3, rounded up to 179 so that it does not wrap. An empty model gives 0.
        const double around = option.rect.width() - title.box.width();
        const double advance = QFontMetricsF(title.font).horizontalAdvance(title.text);
        widest = std::max(widest, static_cast<int>(std::ceil(around + advance)));
    }
    return widest;
}

void SettingsSidebarDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                    const QModelIndex& index) const
{
    const QPalette palette = QuietAppearance::appearancePalette(option.widget);
    const Kind kind = kindOf(index);
    const bool rtl = option.direction == Qt::RightToLeft;
    painter->save();
    // Every title is ours: in Arabic "شبكة Tessel" reads from the right, whatever line
    // it wraps onto.
    painter->setLayoutDirection(option.direction);
    painter->setRenderHint(QPainter::Antialiasing);

    const QRectF row = rowOf(option);
    // AlignAbsolute is needed because the painter's direction is already set: in a right-to-left
    // layout Qt would otherwise swap left and right, and AlignRight would end up on the left.
    const Qt::Alignment leading = (rtl ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignAbsolute;
    const WholeText title = SettingsSidebarDelegate::title(option, index);
    if (kind == Kind::header) {
        painter->setFont(title.font);
        painter->setPen(QuietAppearance::secondary(palette));
        drawLines(*painter, title, leading);
        // Headers leave early, without highlight, symbol or dot, so the saved painter state must
        // be restored here too.
        painter->restore();
        return;
    }

    const QColor accent = QuietPalette::accent(palette);
    const bool selected = option.state.testFlag(QStyle::State_Selected);
    const bool hovered = option.state.testFlag(QStyle::State_MouseOver);
    if (selected || hovered) {
        QPainterPath shape;
        // Selection wins over hovering when a row has both.
        shape.addRoundedRect(row, 7, 7);
        painter->fillPath(shape,
                          selected ? QuietAppearance::withOpacity(accent, 0.18) : QuietPalette::hoverFill(palette));
    }

    const bool enabled = index.data(SettingsSidebarModel::EnabledRole).toBool();
    const QRectF content = contentOf(row);
    const QColor symbolColor = enabled ? accent : QuietAppearance::secondary(palette);
    const ReadingOrder order(content, option.direction);
    QuietSymbol::paint(*painter, order.column(content.left(), symbolColumn),
                       index.data(SettingsSidebarModel::SymbolRole).toString(), 13, symbolColor, option.direction);
    if (kind == Kind::module) {
        // Fills the 6 px at the trailing end that title keeps free for modules.
        const QRectF column = order.column(content.right() - dotSide, dotSide);
        painter->setPen(Qt::NoPen);
        painter->setBrush(enabled ? QuietPalette::positive(palette) : QuietAppearance::primaryAt(palette, 0.15));
        painter->drawEllipse(QRectF(column.left(), content.center().y() - dotSide / 2, dotSide, dotSide));
    }

    painter->setFont(title.font);
    // Set again after the dot, which left the painter without a pen; the text would not be drawn
    // otherwise.
    painter->setPen(enabled ? QuietAppearance::primary(palette) : QuietAppearance::secondary(palette));
    drawLines(*painter, title, leading);
    painter->restore();
}

WholeText SettingsSidebarDelegate::title(const QStyleOptionViewItem& option, const QModelIndex& index)
{
    const Kind kind = kindOf(index);
    const QString text = index.data(Qt::DisplayRole).toString();
    const QRectF row = rowOf(option);
    if (kind == Kind::header)
        return {text, QuietAppearance::font(11, QFont::DemiBold), row.adjusted(horizontalInset, 8, -horizontalInset, 0),
                true};
    const QRectF content = contentOf(row);
    const double textLeft = content.left() + symbolColumn + gap;
    // A module gives up 6 + 8 px for its dot and the gap before it. In a row 200 wide the content
    // runs from 18 to 182 and the text starts at 46, so a module's title gets 168 - 46 = 122 px
    // and a fixed page's 136.
    const double trailing = content.right() - (kind == Kind::module ? dotSide + gap : 0);
    // In a very narrow list the trailing edge falls before the text start: at 60 px a module has
    // 28 against 46. The width is then held at 0 and does not become negative.
    return {text, QuietAppearance::font(13, kind == Kind::fixedPage ? QFont::Medium : QFont::Normal),
            ReadingOrder(content, option.direction).column(textLeft, std::max(0.0, trailing - textLeft)), true};
}

QList<WholeText> SettingsSidebarDelegate::wholeTexts(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    return {title(option, index)};
}

} // namespace qm
