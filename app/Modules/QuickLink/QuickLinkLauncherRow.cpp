/*
 * Paints one launcher row from the model's link and the inspector's metadata. The background comes
 * first, then the icon, then the category and shortcut from the trailing edge inwards; the title,
 * badge and subtitle share the width that is left. Positions are computed as if reading left to
 * right and passed through ReadingOrder, which is given the row's direction. Row height and
 * spacing are also used by the launcher view to work out scroll positions, so painting, size hint
 * and scrolling must agree.
 */
#include "app/Modules/QuickLink/QuickLinkLauncherRow.hpp"

#include "app/Modules/QuickLink/QuickLinkInspection.hpp"
#include "app/Modules/QuickLink/QuickLinkLauncherModel.hpp"
#include "app/UI/DesignSystem/QuietAppearance.hpp"
#include "app/UI/DesignSystem/QuietPalette.hpp"
#include "app/UI/DesignSystem/QuietSymbol.hpp"
#include "app/UI/DesignSystem/ReadingOrder.hpp"
#include "core/Engines/ShortcutText.hpp"
#include "core/I18n/LocalizationManager.hpp"

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>
#include <QWidget>

namespace qm {

namespace {

constexpr int rowHorizontalPadding = 10;
constexpr int rowVerticalPadding = 8;
constexpr int iconSide = 22;
constexpr int spacing = 12;
constexpr int minimumGap = 8;
constexpr double cornerRadius = 9;

const QFont& titleFont() { return QuietAppearance::paintingFont(13.5, QFont::Medium); }

const QFont& subtitleFont() { return QuietAppearance::paintingFont(11); }

const QFont& badgeFont() { return QuietAppearance::paintingFont(10, QFont::Medium); }

// Both fonts are built once and reused between paints. A weight other than Medium gets the regular
// one.
const QFont& trailingFont(QFont::Weight weight)
{
    static const QFont medium = QuietAppearance::font(10.5, QFont::Medium);
    static const QFont regular = QuietAppearance::font(10.5);
    return weight == QFont::Medium ? medium : regular;
}

} // namespace

QuickLinkLauncherRow::QuickLinkLauncherRow(const QuickLinkLauncherModel& model, QuickLinkInspector& inspector,
                                           const LocalizationManager& texts, QObject* parent)
    : QStyledItemDelegate(parent), model_(model), inspector_(inspector), texts_(texts)
{ }

// The taller of text block and icon decides. With a title 18 high and a subtitle 14 high, the text
// needs 18 + 2 + 14 = 34, more than the icon's 22, so the row is 34 + 16 = 50.
int QuickLinkLauncherRow::rowHeight()
{
    const int text = QFontMetrics(titleFont()).height() + 2 + QFontMetrics(subtitleFont()).height();
    return std::max(text, iconSide) + 2 * rowVerticalPadding;
}

QSize QuickLinkLauncherRow::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const
{
    // The gap below a row is part of its item height. scrollToSelection in the launcher view uses
    // the same sum.
    return {option.rect.width(), rowHeight() + rowSpacing};
}

void QuickLinkLauncherRow::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    if (index.row() >= model_.count())
        return;
    const QuickLinkItem& item = model_.item(index.row());
    // This refers to an entry in the inspector's cache. It stays valid through the painting
    // because no other link is inspected before the end.
    const QuickLinkVisualMetadata& metadata = inspector_.metadata(item);
    const QPalette palette = QuietAppearance::appearancePalette(option.widget);
    const bool selected = index.row() == model_.selectedRow();
    const bool hovered = option.state.testFlag(QStyle::State_MouseOver);
    const bool rtl = option.direction == Qt::RightToLeft;
    const QColor accent = QuietPalette::accent(palette);
    const QColor critical = QuietPalette::critical(palette);

    painter->save();
    // Lets a text's own content decide its direction, so a Latin title still reads correctly in a
    // right-to-left row.
    painter->setLayoutDirection(Qt::LayoutDirectionAuto);
    painter->setRenderHint(QPainter::Antialiasing);
    // Takes the gap off the bottom, so neither fill nor edge reaches into the space between rows.
    const QRectF row = QRectF(option.rect).adjusted(0, 0, 0, -rowSpacing);
    QPainterPath shape;
    shape.addRoundedRect(row, cornerRadius, cornerRadius);
    if (selected)
        painter->fillPath(shape, QuietAppearance::withOpacity(accent, 0.14));
    else if (hovered)
        painter->fillPath(shape, QuietPalette::hoverFill(palette));
    if (selected) {
        // A pen 1 wide is centred on its path; moving the path in by 0.5 keeps the whole stroke
        // inside the row. The radius shrinks by the same amount.
        QPainterPath edge;
        edge.addRoundedRect(row.adjusted(0.5, 0.5, -0.5, -0.5), cornerRadius - 0.5, cornerRadius - 0.5);
        painter->strokePath(edge, QPen(QuietAppearance::withOpacity(accent, 0.3), 1.0));
    }

    const QRectF content =
        row.adjusted(rowHorizontalPadding, rowVerticalPadding, -rowHorizontalPadding, -rowVerticalPadding);
    const ReadingOrder order(content, option.direction);
    const double middle = content.center().y();

    const QRectF iconBox = order.box(content.left(), iconSide, middle - iconSide / 2.0, iconSide);
    if (!metadata.fileIcon.isNull()) {
        metadata.fileIcon.paint(painter, iconBox.toAlignedRect());
    } else {
        // Broken wins over selected, so a missing target keeps its warning colour while it is
        // selected.
        const QColor color = metadata.isBroken ? critical : selected ? accent : QuietPalette::slateBlue(palette);
        QuietSymbol::paint(*painter, iconBox, metadata.sfSymbol, 14, color, option.direction);
    }

    // Trailing: the category, then the shortcut chip before it.
    double trailing = content.right();
    const QFontMetrics trailingMetrics(trailingFont(QFont::Normal));
    if (!item.category.isEmpty()) {
        const double width = trailingMetrics.horizontalAdvance(item.category) + 1;
        painter->setFont(trailingFont(QFont::Normal));
        painter->setPen(QuietAppearance::tertiary(palette));
        painter->drawText(order.box(trailing - width, width, content.top(), content.height()), Qt::AlignCenter,
                          item.category);
        // Moves the edge inwards for the next item. From 400, a category 60 wide leaves 400 - (60
        // + 12) = 328, where the shortcut chip would end.
        trailing -= width + spacing;
    }
    if (item.hotkey && !item.hotkey->isEmpty()) {
        const QString shortcut = ShortcutText::forDisplay(*item.hotkey);
        const QFontMetrics metrics(trailingFont(QFont::Medium));
        const double width = metrics.horizontalAdvance(shortcut) + 12;
        const double height = metrics.height() + 6;
        const QRectF chip = order.box(trailing - width, width, middle - height / 2, height);
        QPainterPath plate;
        plate.addRoundedRect(chip, 5, 5);
        painter->fillPath(plate, QuietAppearance::primaryAt(palette, 0.06));
        painter->setFont(trailingFont(QFont::Medium));
        painter->setPen(QuietAppearance::secondary(palette));
        painter->drawText(chip, Qt::AlignCenter, shortcut);
        trailing -= width + spacing;
    }

    const double textLeft = content.left() + iconSide + spacing;
    // The last item already took off the full spacing, so it is added back and the smaller gap
    // used. With trailing at 328 the text may run to 328 + 12 - 8 = 332, which is 8 before a
    // category starting at 340. The lower bound keeps a narrow row from giving a negative width.
    const double textWidth = std::max(0.0, trailing + spacing - minimumGap - textLeft);
    const QFontMetrics titleMetrics(titleFont());
    const QFontMetrics subtitleMetrics(subtitleFont());
    const double block = titleMetrics.height() + 2 + subtitleMetrics.height();
    const double top = middle - block / 2;
    // The side is already chosen from the row's direction; AlignAbsolute keeps Qt from swapping it
    // again.
    const Qt::Alignment leading = (rtl ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignAbsolute | Qt::AlignVCenter;

    // The badge: "Missing" beats "{query}".
    QString badge;
    QColor badgeColor;
    if (metadata.isBroken) {
        badge = texts_.string(QStringLiteral("module.quicklink.launcher.missing"));
        badgeColor = critical;
    } else if (metadata.isParameterized) {
        badge = QStringLiteral("{query}");
        badgeColor = accent;
    }
    const QFontMetrics badgeMetrics(badgeFont());
    const double badgeWidth = badge.isEmpty() ? 0 : badgeMetrics.horizontalAdvance(badge) + 12;
    // Reserves the badge and a gap of 6 before the title is shortened, so a long title cannot push
    // the badge out. With 200 of text width and a badge of 50, the title gets 144.
    const double titleRoom = std::max(0.0, textWidth - (badge.isEmpty() ? 0 : badgeWidth + 6));
    const QString title = titleMetrics.elidedText(item.title, Qt::ElideRight, static_cast<int>(titleRoom));
    // The box is no wider than the shortened title, which puts the badge right behind the text and
    // not at the far end of the room.
    const double titleWidth = std::min<double>(titleMetrics.horizontalAdvance(title) + 1, titleRoom);
    painter->setFont(titleFont());
    painter->setPen(QuietAppearance::primary(palette));
    painter->drawText(order.box(textLeft, titleWidth, top, titleMetrics.height()), leading, title);
    if (!badge.isEmpty()) {
        const double height = badgeMetrics.height() + 4;
        // Centres the badge on the title line, not on the row.
        const QRectF capsule =
            order.box(textLeft + titleWidth + 6, badgeWidth, top + (titleMetrics.height() - height) / 2, height);
        QPainterPath pill;
        pill.addRoundedRect(capsule, height / 2, height / 2);
        painter->fillPath(pill, QuietAppearance::withOpacity(badgeColor, 0.12));
        painter->setFont(badgeFont());
        painter->setPen(badgeColor);
        painter->drawText(capsule, Qt::AlignCenter, badge);
    }
    // The badge takes room from the title line only, so the subtitle may use the full text width.
    painter->setFont(subtitleFont());
    painter->setPen(QuietAppearance::secondary(palette));
    painter->drawText(order.box(textLeft, textWidth, top + titleMetrics.height() + 2, subtitleMetrics.height()),
                      leading,
                      subtitleMetrics.elidedText(metadata.subtitle, Qt::ElideRight, static_cast<int>(textWidth)));
    painter->restore();
}

} // namespace qm
