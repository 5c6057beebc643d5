/*
 * Paints quick launcher rows straight from the profile list, without a widget for each row. The
 * private layout step works out every box and text of a row, and both painting and the whole-text
 * query use it, so they agree on where things are. The list, the highlighted row and the
 * translations are held by reference and read afresh at each call. A model row is thus an index
 * into the profile list, and the two must keep the same order.
 */
#include "app/Modules/Workspaces/WorkspaceQuickLauncherRowDelegate.hpp"

#include "app/Modules/Workspaces/WorkspacesModuleRuntime.hpp"
#include "app/UI/DesignSystem/PaintedRowsModel.hpp"
#include "app/UI/DesignSystem/QuietAppearance.hpp"
#include "app/UI/DesignSystem/QuietPalette.hpp"
#include "app/UI/DesignSystem/QuietSymbol.hpp"
#include "app/UI/DesignSystem/ReadingOrder.hpp"
#include "core/Engines/ShortcutText.hpp"

#include <QPainter>
#include <QPainterPath>

namespace qm {

namespace {

// Measuring in layout and drawing in paint both take the fonts from these helpers; a font changed
// in one place only would make the text miss its box.
const QFont& launcherBadgeFont() { return QuietAppearance::paintingFont(10.5, QFont::Medium); }

const QFont& launcherNameFont() { return QuietAppearance::paintingFont(13, QFont::DemiBold); }

const QFont& launcherCountsFont() { return QuietAppearance::paintingFont(11); }

// An empty hot key counts as none, and the row then falls back to its ordinal.
bool launcherRowHasHotkey(const WorkspaceProfile& profile) { return profile.hotkey && !profile.hotkey->isEmpty(); }

} // namespace

WorkspaceQuickLauncherRowDelegate::WorkspaceQuickLauncherRowDelegate(const QList<WorkspaceProfile>& profiles,
                                                                     const PaintedRowsModel& model,
                                                                     const LocalizationManager& texts, QObject* parent)
    : QStyledItemDelegate(parent), profiles_(profiles), model_(model), texts_(texts)
{ }

// A hot key wins over the ordinal. Without one, index 0 gives "1", index 8 gives "9", and index 9
// onwards gives an empty text, for which layout makes no badge.
QString WorkspaceQuickLauncherRowDelegate::trailingText(const WorkspaceProfile& profile, int index)
{
    if (launcherRowHasHotkey(profile))
        return ShortcutText::forDisplay(*profile.hotkey);
    return index < 9 ? QString::number(index + 1) : QString();
}

// The gap is part of the item's height, 50 + 6 = 56, and layout takes it off again before placing
// anything.
QSize WorkspaceQuickLauncherRowDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const
{
    return {option.rect.width(), rowHeight + rowGap};
}

// Positions are worked out as for left to right, and ReadingOrder gets the direction to place them
// by. For an item 400 wide and 56 high at the origin, the row is 50 high, the content spans 10 to
// 390 across and 8 to 42 down, the middle is 25 and the tile starts at 8.
WorkspaceQuickLauncherRowDelegate::RowLayout WorkspaceQuickLauncherRowDelegate::layout(
    const QStyleOptionViewItem& option, int index) const
{
    const WorkspaceProfile& profile = profiles_.at(index);
    RowLayout placed;
    placed.row = QRectF(option.rect).adjusted(0, 0, 0, -rowGap);
    const QRectF content = placed.row.adjusted(10, 8, -10, -8);
    const ReadingOrder order(content, option.direction);
    const double middle = content.center().y();
    placed.tile = order.box(content.left(), 34, middle - 17, 34);

    double trailing = content.right();
    placed.badgeText = trailingText(profile, index);
    if (!placed.badgeText.isEmpty()) {
        const QFontMetrics metrics(launcherBadgeFont());
        const bool hotkey = launcherRowHasHotkey(profile);
        // A hot key gets 14 of extra width and 6 of extra height for the capsule painted behind
        // it; an ordinal has no capsule and needs only 2.
        const double width = metrics.horizontalAdvance(placed.badgeText) + (hotkey ? 14 : 2);
        const double height = metrics.height() + (hotkey ? 6 : 0);
        placed.badge = order.box(trailing - width, width, middle - height / 2, height);
        trailing -= width + 12;
    }

    const double textLeft = content.left() + 34 + 12;
    // The text gets what the tile and badge leave, with 12 between them. A row too narrow for both
    // yields a width of 0, not a negative box.
    const double textWidth = std::max(0.0, trailing - textLeft);
    const int nameHeight = QFontMetrics(launcherNameFont()).height();
    const int countsHeight = QFontMetrics(launcherCountsFont()).height();
    // Name and counts are centred as one block with 2 between them. Heights of 16 and 14 around a
    // middle of 25 put the name at 9 and the counts at 27.
    const double top = middle - (nameHeight + 2 + countsHeight) / 2.0;
    placed.name = {profile.name, launcherNameFont(), order.box(textLeft, textWidth, top, nameHeight)};
    placed.counts = {WorkspacesModuleRuntime::countsLine(profile, texts_), launcherCountsFont(),
                     order.box(textLeft, textWidth, top + nameHeight + 2, countsHeight)};
    return placed;
}

QList<WholeText> WorkspaceQuickLauncherRowDelegate::wholeTexts(const QStyleOptionViewItem& option,
                                                               const QModelIndex& index) const
{
    // The model can report a row past the end of the profile list; it has no texts, and paint
    // skips it likewise.
    if (index.row() >= profiles_.size())
        return {};
    // Only the counts line is reported, as it is drawn without eliding; the name may be cut.
    return {layout(option, index.row()).counts};
}

void WorkspaceQuickLauncherRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                              const QModelIndex& index) const
{
    if (index.row() >= profiles_.size())
        return;
    const WorkspaceProfile& profile = profiles_.at(index.row());
    const RowLayout placed = layout(option, index.row());
    const QPalette palette = QuietAppearance::appearancePalette(option.widget);
    const QColor accent = QuietPalette::accent(palette);
    const bool selected = index.row() == model_.highlightedRow();

    // The view passes the same painter on to other rows, so the changes to pen, font, direction
    // and hints are undone at the end.
    painter->save();
    // Each text takes the direction of its own letters (a shortcut stays "⌃⌥K" in Arabic).
    painter->setLayoutDirection(Qt::LayoutDirectionAuto);
    painter->setRenderHint(QPainter::Antialiasing);
    if (selected) {
        QPainterPath plate;
        plate.addRoundedRect(placed.row, 10, 10);
        painter->fillPath(plate, QuietAppearance::withOpacity(accent, 0.12));
        QPainterPath edge;
        // Insetting by 0.5 keeps the stroke of width 1 inside the plate, and the radius shrinks
        // with it from 10 to 9.5.
        edge.addRoundedRect(placed.row.adjusted(0.5, 0.5, -0.5, -0.5), 9.5, 9.5);
        painter->strokePath(edge, QPen(QuietAppearance::withOpacity(accent, 0.35), 1.0));
    }

    QPainterPath tileShape;
    tileShape.addRoundedRect(placed.tile, 8, 8);
    painter->fillPath(tileShape,
                      selected ? QuietAppearance::withOpacity(accent, 0.2) : QuietAppearance::primaryAt(palette, 0.06));
    QuietSymbol::paint(*painter, placed.tile, QStringLiteral("play.rectangle.on.rectangle"), 14,
                       selected ? accent : QuietAppearance::secondary(palette), option.direction);

    if (placed.badge) {
        const bool hotkey = launcherRowHasHotkey(profile);
        if (hotkey) {
            QPainterPath capsule;
            capsule.addRoundedRect(*placed.badge, placed.badge->height() / 2, placed.badge->height() / 2);
            painter->fillPath(capsule, QuietAppearance::primaryAt(palette, 0.06));
        }
        painter->setFont(launcherBadgeFont());
        painter->setPen(hotkey ? QuietAppearance::secondary(palette) : QuietAppearance::tertiary(palette));
        painter->drawText(*placed.badge, Qt::AlignCenter, placed.badgeText);
    }

    // AlignAbsolute keeps the side chosen from the row's direction. Without it, the automatic text
    // direction could flip the alignment, and an Arabic name in a left-to-right list would jump to
    // the other edge.
    const Qt::Alignment leading =
        (option.direction == Qt::RightToLeft ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignAbsolute | Qt::AlignVCenter;
    painter->setPen(QuietAppearance::primary(palette));
    placed.name.drawElided(*painter, leading);
    painter->setFont(placed.counts.font);
    painter->setPen(QuietAppearance::secondary(palette));
    painter->drawText(placed.counts.box, leading, placed.counts.text);
    painter->restore();
}

} // namespace qm
