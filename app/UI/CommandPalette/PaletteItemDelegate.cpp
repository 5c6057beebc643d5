#include "app/UI/CommandPalette/PaletteItemDelegate.hpp"

#include "app/UI/CommandPalette/CommandPaletteModel.hpp"
#include "app/UI/DesignSystem/QuietAppearance.hpp"
#include "app/UI/DesignSystem/QuietPalette.hpp"
#include "app/UI/DesignSystem/QuietSymbol.hpp"
#include "core/Engines/ShortcutText.hpp"

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>
#include <QWidget>

namespace qm {

namespace {

constexpr int rowHorizontalPadding = 10;
constexpr int rowVerticalPadding = 8;
constexpr int rowSymbolColumn = 24;
constexpr int rowSpacing = 12;
constexpr double cornerRadius = 9;

const QFont& titleFont()
{
    static const QFont font = QuietAppearance::font(13.5, QFont::Medium);
    return font;
}

const QFont& subtitleFont()
{
    static const QFont font = QuietAppearance::font(11);
    return font;
}

const QFont& badgeFont()
{
    static const QFont font = QuietAppearance::font(11, QFont::Medium);
    return font;
}

bool present(const std::optional<QString>& text) { return text.has_value() && !text->isEmpty(); }

} // namespace

PaletteItemDelegate::PaletteItemDelegate(const CommandPaletteModel& model, QObject* parent)
    : QStyledItemDelegate(parent), model_(model)
{ }

int PaletteItemDelegate::rowHeight(bool hasSubtitle)
{
    const int title = QFontMetrics(titleFont()).height();
    const int content = hasSubtitle ? title + 2 + QFontMetrics(subtitleFont()).height() : title;
    return std::max(content, QuietSymbol::pixelSize(14)) + 2 * rowVerticalPadding;
}

QSize PaletteItemDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const bool hasSubtitle = index.row() < model_.items().size() && present(model_.item(index.row()).subtitle);
    return {option.rect.width(), rowHeight(hasSubtitle) + rowGap};
}

void PaletteItemDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    if (index.row() >= model_.items().size())
        return;
    const CommandPaletteItem& item = model_.item(index.row());
    const QPalette palette = QuietAppearance::appearancePalette(option.widget);
    const bool selected = index.row() == model_.highlightedRow();
    const bool hovered = option.state.testFlag(QStyle::State_MouseOver);
    const Qt::LayoutDirection direction = option.direction;
    const bool rtl = direction == Qt::RightToLeft;

    painter->save();
    // Each text takes the direction of its own letters (a shortcut stays "⌃⌥K" in Arabic).
    painter->setLayoutDirection(Qt::LayoutDirectionAuto);
    painter->setRenderHint(QPainter::Antialiasing);
    const QRectF row = QRectF(option.rect).adjusted(0, 0, 0, -rowGap);
    QPainterPath shape;
    shape.addRoundedRect(row, cornerRadius, cornerRadius);
    const QColor accent = QuietPalette::accent(palette);
    if (selected)
        painter->fillPath(shape, QuietAppearance::withOpacity(accent, 0.13));
    else if (hovered)
        painter->fillPath(shape, QuietPalette::hoverFill(palette));
    if (selected) {
        QPainterPath edge;
        edge.addRoundedRect(row.adjusted(0.5, 0.5, -0.5, -0.5), cornerRadius - 0.5, cornerRadius - 0.5);
        painter->strokePath(edge, QPen(QuietAppearance::withOpacity(accent, 0.28), 1.0));
    }

    // Lay out in reading order, then mirror the x positions for right-to-left.
    const QRectF content =
        row.adjusted(rowHorizontalPadding, rowVerticalPadding, -rowHorizontalPadding, -rowVerticalPadding);
    auto place = [&](double left, double width) {
        return rtl ? QRectF(content.right() - (left - content.left()) - width, content.top(), width, content.height())
                   : QRectF(left, content.top(), width, content.height());
    };

    QuietSymbol::paint(*painter, place(content.left(), rowSymbolColumn), item.sfSymbol, 14,
                       selected ? accent : QuietAppearance::secondary(palette), direction);

    double trailing = content.right();
    if (present(item.badge)) {
        const QFontMetrics metrics(badgeFont());
        // Shortcut badges read the Linux way; other badges (a category, "Pinned") as they are.
        const QString badgeText = ShortcutText::forDisplay(*item.badge);
        const double width = metrics.horizontalAdvance(badgeText) + 14;
        const double height = metrics.height() + 6;
        const QRectF column = place(trailing - width, width);
        const QRectF pill(column.left(), content.center().y() - height / 2, width, height);
        QPainterPath badge;
        badge.addRoundedRect(pill, 5, 5);
        painter->fillPath(badge, QuietAppearance::primaryAt(palette, 0.05));
        painter->setFont(badgeFont());
        painter->setPen(QuietAppearance::secondary(palette));
        painter->drawText(pill, Qt::AlignCenter | Qt::TextForceLeftToRight, badgeText);
        trailing -= width + 8;
    }

    const double textLeft = content.left() + rowSymbolColumn + rowSpacing;
    const double textWidth = std::max(0.0, trailing - textLeft);
    const QFontMetrics titleMetrics(titleFont());
    const Qt::Alignment leading = (rtl ? Qt::AlignRight : Qt::AlignLeft);
    const QRectF textColumn = place(textLeft, textWidth);
    painter->setFont(titleFont());
    painter->setPen(QuietAppearance::primary(palette));
    if (present(item.subtitle)) {
        const QFontMetrics subtitleMetrics(subtitleFont());
        const double block = titleMetrics.height() + 2 + subtitleMetrics.height();
        const double top = content.center().y() - block / 2;
        painter->drawText(QRectF(textColumn.left(), top, textColumn.width(), titleMetrics.height()),
                          leading | Qt::AlignVCenter,
                          titleMetrics.elidedText(item.title, Qt::ElideRight, static_cast<int>(textWidth)));
        painter->setFont(subtitleFont());
        painter->setPen(QuietAppearance::secondary(palette));
        painter->drawText(
            QRectF(textColumn.left(), top + titleMetrics.height() + 2, textColumn.width(), subtitleMetrics.height()),
            leading | Qt::AlignVCenter,
            subtitleMetrics.elidedText(*item.subtitle, Qt::ElideRight, static_cast<int>(textWidth)));
    } else {
        painter->drawText(textColumn, leading | Qt::AlignVCenter,
                          titleMetrics.elidedText(item.title, Qt::ElideRight, static_cast<int>(textWidth)));
    }
    painter->restore();
}

} // namespace qm
