#include "app/UI/Settings/SettingsSidebarDelegate.hpp"

#include "app/UI/DesignSystem/QuietAppearance.hpp"
#include "app/UI/DesignSystem/QuietPalette.hpp"
#include "app/UI/DesignSystem/QuietSymbol.hpp"
#include "app/UI/Settings/SettingsSidebarModel.hpp"

#include <QPainter>
#include <QPainterPath>

namespace qm {

namespace {

using Kind = SettingsSidebarModel::Kind;

constexpr int rowHeight = 30;
constexpr int headerHeight = 30;
constexpr int horizontalInset = 10;
constexpr int symbolColumn = 20;
constexpr int gap = 8;

Kind kindOf(const QModelIndex& index) { return static_cast<Kind>(index.data(SettingsSidebarModel::KindRole).toInt()); }

} // namespace

QSize SettingsSidebarDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    return {option.rect.width(), kindOf(index) == Kind::header ? headerHeight : rowHeight};
}

void SettingsSidebarDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                    const QModelIndex& index) const
{
    const QPalette palette = QuietAppearance::appearancePalette(option.widget);
    const Kind kind = kindOf(index);
    const bool rtl = option.direction == Qt::RightToLeft;
    const QString title = index.data(Qt::DisplayRole).toString();
    painter->save();
    // Each text takes the direction of its own letters (a shortcut stays "⌃⌥K" in Arabic).
    painter->setLayoutDirection(Qt::LayoutDirectionAuto);
    painter->setRenderHint(QPainter::Antialiasing);

    const QRectF row = QRectF(option.rect).adjusted(8, 1, -8, -1);
    if (kind == Kind::header) {
        painter->setFont(QuietAppearance::font(11, QFont::DemiBold));
        painter->setPen(QuietAppearance::secondary(palette));
        const QRectF text = row.adjusted(horizontalInset, 8, -horizontalInset, 0);
        painter->drawText(text, (rtl ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter, title);
        painter->restore();
        return;
    }

    const QColor accent = QuietPalette::accent(palette);
    const bool selected = option.state.testFlag(QStyle::State_Selected);
    const bool hovered = option.state.testFlag(QStyle::State_MouseOver);
    if (selected || hovered) {
        QPainterPath shape;
        shape.addRoundedRect(row, 7, 7);
        painter->fillPath(shape,
                          selected ? QuietAppearance::withOpacity(accent, 0.18) : QuietPalette::hoverFill(palette));
    }

    const bool enabled = index.data(SettingsSidebarModel::EnabledRole).toBool();
    const QRectF content = row.adjusted(horizontalInset, 0, -horizontalInset, 0);
    auto place = [&](double left, double width) {
        return rtl ? QRectF(content.right() - (left - content.left()) - width, content.top(), width, content.height())
                   : QRectF(left, content.top(), width, content.height());
    };
    const QColor symbolColor = enabled ? accent : QuietAppearance::secondary(palette);
    QuietSymbol::paint(*painter, place(content.left(), symbolColumn),
                       index.data(SettingsSidebarModel::SymbolRole).toString(), 13, symbolColor, option.direction);

    double trailing = content.right();
    if (kind == Kind::module) {
        const double dot = 6;
        const QRectF column = place(trailing - dot, dot);
        painter->setPen(Qt::NoPen);
        painter->setBrush(enabled ? QuietPalette::positive(palette) : QuietAppearance::primaryAt(palette, 0.15));
        painter->drawEllipse(QRectF(column.left(), content.center().y() - dot / 2, dot, dot));
        trailing -= dot + gap;
    }

    const double textLeft = content.left() + symbolColumn + gap;
    const double width = std::max(0.0, trailing - textLeft);
    const QFont font = QuietAppearance::font(13, kind == Kind::fixedPage ? QFont::Medium : QFont::Normal);
    painter->setFont(font);
    painter->setPen(enabled ? QuietAppearance::primary(palette) : QuietAppearance::secondary(palette));
    painter->drawText(place(textLeft, width), (rtl ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter,
                      QFontMetrics(font).elidedText(title, Qt::ElideRight, static_cast<int>(width)));
    painter->restore();
}

} // namespace qm
