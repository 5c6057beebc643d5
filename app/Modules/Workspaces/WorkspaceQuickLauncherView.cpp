/*
 * Shows the quick launcher panel and turns mouse and keyboard input into a launch, a cancel or a
 * request to manage profiles. The view copies the profiles when it is built and makes one row for
 * each, so a row's index is also its profile's index. Hovering and the arrow keys go through the
 * same selection setter, which repaints the affected rows and reports the change. Clicks, Return
 * and digits call the launch handler directly. Rows, scroll area and button refuse the focus, so
 * that key presses keep coming to the view.
 */
#include "app/Modules/Workspaces/WorkspaceQuickLauncherView.hpp"

#include "app/Modules/Workspaces/WorkspacesModuleRuntime.hpp"
#include "app/UI/DesignSystem/KeyHintText.hpp"
#include "app/UI/DesignSystem/QuietAppearance.hpp"
#include "app/UI/DesignSystem/QuietButton.hpp"
#include "app/UI/DesignSystem/QuietDivider.hpp"
#include "app/UI/DesignSystem/QuietLabel.hpp"
#include "app/UI/DesignSystem/QuietPalette.hpp"
#include "app/UI/DesignSystem/QuietSymbol.hpp"
#include "app/UI/DesignSystem/ReadingOrder.hpp"
#include "app/UI/DesignSystem/SymbolView.hpp"
#include "core/Engines/ShortcutText.hpp"
#include "core/I18n/LocalizationManager.hpp"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QVBoxLayout>

namespace qm {

namespace {

// The space between the panel's edge and its contents, on all four sides.
constexpr int padding = 16;
constexpr int rowSpacing = 6;

} // namespace

// ------------------------------------------------------------------ row

WorkspaceQuickLauncherRow::WorkspaceQuickLauncherRow(const WorkspaceProfile& profile, int index,
                                                     const LocalizationManager& texts, QWidget* parent)
    : QAbstractButton(parent), profile_(profile), index_(index), texts_(texts)
{
    // The row paints its name itself and sets no button text, so assistive technology needs the
    // name given here.
    setAccessibleName(profile.name);
    // A click must not take the focus from the view, which handles the keys.
    setFocusPolicy(Qt::NoFocus);
    setCursor(Qt::PointingHandCursor);
}

// Returning early on an unchanged state means that a selection move repaints only the row losing
// the highlight and the row gaining it.
void WorkspaceQuickLauncherRow::setSelected(bool selected)
{
    if (selected_ == selected)
        return;
    selected_ = selected;
    update();
}

// A non-empty hot key comes first, then the ordinal. Index 2 without a hot key gives "3"; from
// index 9 on the text is empty, as no single digit is left.
QString WorkspaceQuickLauncherRow::trailingText() const
{
    if (profile_.hotkey && !profile_.hotkey->isEmpty())
        return ShortcutText::forDisplay(*profile_.hotkey);
    return index_ < 9 ? QString::number(index_ + 1) : QString();
}

QSize WorkspaceQuickLauncherRow::sizeHint() const { return {200, rowHeight}; }

// Tells the view that the pointer came in, so the highlight follows the mouse. The row doesn't
// select itself, because the view must clear the old row as well.
void WorkspaceQuickLauncherRow::enterEvent(QEnterEvent* event)
{
    QAbstractButton::enterEvent(event);
    emit hovered();
}

// Computes all boxes from the current size and direction and is run anew for each use, so nothing
// goes stale after a resize. In a row 400 wide and 50 high, the content spans 10 to 390 across,
// the tile covers 10 to 44, and the text starts at 56.
WorkspaceQuickLauncherRow::RowLayout WorkspaceQuickLauncherRow::layout() const
{
    RowLayout placed;
    const QRectF content = QRectF(rect()).adjusted(10, 8, -10, -8);
    const ReadingOrder order(content, layoutDirection());
    const double middle = content.center().y();
    placed.tile = order.box(content.left(), 34, middle - 17, 34);

    double trailing = content.right();
    placed.badgeText = trailingText();
    if (!placed.badgeText.isEmpty()) {
        const QFontMetrics metrics(badgeFont());
        const bool hotkey = profile_.hotkey && !profile_.hotkey->isEmpty();
        // The extra 14 and 6 are the capsule's room around a hot key. An ordinal is drawn bare and
        // gets 2 in width only.
        const double width = metrics.horizontalAdvance(placed.badgeText) + (hotkey ? 14 : 2);
        const double height = metrics.height() + (hotkey ? 6 : 0);
        placed.badge = order.box(trailing - width, width, middle - height / 2, height);
        // Moves the text's limit to 12 before the badge. With no badge the text may run to the
        // content's edge.
        trailing -= width + 12;
    }

    const double textLeft = content.left() + 34 + 12;
    // In a very narrow row the limit can fall before the text's start; the width is then 0, not
    // negative.
    const double textWidth = std::max(0.0, trailing - textLeft);
    const QFont nameFont = QuietAppearance::font(13, QFont::DemiBold);
    const QFont countsFont = QuietAppearance::font(11);
    const int nameHeight = QFontMetrics(nameFont).height();
    // Centres the two lines and the 2 between them as one block around the row's middle.
    const double top = middle - (nameHeight + 2 + QFontMetrics(countsFont).height()) / 2.0;
    placed.name = {profile_.name, nameFont, order.box(textLeft, textWidth, top, nameHeight)};
    placed.counts = {WorkspacesModuleRuntime::countsLine(profile_, texts_), countsFont,
                     order.box(textLeft, textWidth, top + nameHeight + 2, QFontMetrics(countsFont).height())};
    return placed;
}

// Shared by layout, which sizes the badge, and paintEvent, which draws it, so the text fits the
// box measured for it.
QFont WorkspaceQuickLauncherRow::badgeFont() { return QuietAppearance::font(10.5, QFont::Medium); }

// The counts line is the text drawn without eliding, so it is the one reported as needing its full
// width; the name may be shortened.
QList<WholeText> WorkspaceQuickLauncherRow::wholeTexts() const { return {layout().counts}; }

// Draws from back to front: the selection plate, the tile and its symbol, the badge, then the two
// text lines. The painter belongs to this call alone, so its state needs no restoring.
void WorkspaceQuickLauncherRow::paintEvent(QPaintEvent*)
{
    const QPalette palette = QuietAppearance::appearancePalette(this);
    const QColor accent = QuietPalette::accent(palette);
    const RowLayout placed = layout();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Lets each text run in the direction of its own letters, whatever the direction of the panel.
    painter.setLayoutDirection(Qt::LayoutDirectionAuto);
    const QRectF body(rect());
    if (selected_) {
        QPainterPath plate;
        plate.addRoundedRect(body, 10, 10);
        painter.fillPath(plate, QuietAppearance::withOpacity(accent, 0.12));
        QPainterPath edge;
        // The outline is moved in by half its width, so the stroke isn't cut off at the widget's
        // edge.
        edge.addRoundedRect(body.adjusted(0.5, 0.5, -0.5, -0.5), 9.5, 9.5);
        painter.strokePath(edge, QPen(QuietAppearance::withOpacity(accent, 0.35), 1.0));
    }

    QPainterPath tileShape;
    tileShape.addRoundedRect(placed.tile, 8, 8);
    painter.fillPath(tileShape,
                     selected_ ? QuietAppearance::withOpacity(accent, 0.2) : QuietAppearance::primaryAt(palette, 0.06));
    QuietSymbol::paint(painter, placed.tile, QStringLiteral("play.rectangle.on.rectangle"), 14,
                       selected_ ? accent : QuietAppearance::secondary(palette), layoutDirection());

    if (placed.badge) {
        const bool hotkey = profile_.hotkey && !profile_.hotkey->isEmpty();
        if (hotkey) {
            QPainterPath capsule;
            // A radius of half the height makes the ends fully round.
            capsule.addRoundedRect(*placed.badge, placed.badge->height() / 2, placed.badge->height() / 2);
            painter.fillPath(capsule, QuietAppearance::primaryAt(palette, 0.06));
        }
        painter.setFont(badgeFont());
        painter.setPen(hotkey ? QuietAppearance::secondary(palette) : QuietAppearance::tertiary(palette));
        painter.drawText(*placed.badge, Qt::AlignCenter, placed.badgeText);
    }

    // The side follows the row's direction, and AlignAbsolute stops Qt from mirroring it by the
    // text's own direction. Names in either script therefore line up beside the tile.
    const Qt::Alignment leading =
        (layoutDirection() == Qt::RightToLeft ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignAbsolute | Qt::AlignVCenter;
    painter.setPen(QuietAppearance::primary(palette));
    placed.name.drawElided(painter, leading);
    painter.setFont(placed.counts.font);
    painter.setPen(QuietAppearance::secondary(palette));
    painter.drawText(placed.counts.box, leading, placed.counts.text);
}

// ------------------------------------------------------------------ view

WorkspaceQuickLauncherView::WorkspaceQuickLauncherView(QList<WorkspaceProfile> profiles,
                                                       const LocalizationManager& localization, ProfileHandler onLaunch,
                                                       std::function<void()> onManage, std::function<void()> onCancel,
                                                       int selectedIndex, QWidget* parent)
    : GlassBackground(Material::hudWindow, BlendingMode::behindWindow, State::active, parent)
    , profiles_(std::move(profiles))
    , onLaunch_(std::move(onLaunch))
    , onManage_(std::move(onManage))
    , onCancel_(std::move(onCancel))
    , selectedIndex_(selectedIndex)
{
    setObjectName(QStringLiteral("workspaceQuickLauncherView"));
    setCornerRadius(16);
    // The view itself takes the keyboard focus; keyPressEvent depends on it.
    setFocusPolicy(Qt::StrongFocus);
    // Set before the children are made, which inherit it; the rows read it in layout and when
    // aligning text.
    setLayoutDirection(localization.isRTL() ? Qt::RightToLeft : Qt::LeftToRight);
    // The size is fixed once from the number of profiles. The count is taken from the member,
    // since the parameter has already been moved from.
    setFixedSize(static_cast<int>(WorkspacesModuleRuntime::panelWidth),
                 static_cast<int>(WorkspacesModuleRuntime::panelHeight(profiles_.size())));

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(padding, padding, padding, padding);
    column->setSpacing(12);

    auto* header = new QHBoxLayout;
    header->setSpacing(6);
    header->addWidget(new SymbolView(QStringLiteral("square.stack.3d.up"), 14, &QuietAppearance::primary, this));
    header->addWidget(new QuietLabel(localization.string(QStringLiteral("module.workspaces.title")), 14,
                                     QFont::DemiBold, &QuietAppearance::primary, this));
    header->addStretch(1);
    column->addLayout(header);
    column->addWidget(new QuietDivider(0.45, this));

    auto* list = new QWidget(this);
    auto* rows = new QVBoxLayout(list);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(rowSpacing);
    // Each handler captures its index by value and looks the profile up when triggered. This holds
    // as long as the list keeps its order and length after construction.
    for (int i = 0; i < profiles_.size(); ++i) {
        auto* row = new WorkspaceQuickLauncherRow(profiles_.at(i), i, localization, list);
        connect(row, &WorkspaceQuickLauncherRow::hovered, this, [this, i] { setSelectedIndex(i); });
        connect(row, &QAbstractButton::clicked, this, [this, i] { onLaunch_(profiles_.at(i)); });
        rows->addWidget(row);
        rows_.append(row);
    }
    // Takes up the spare height, so that a few rows stay together at the top and are not spread
    // over the list.
    rows->addStretch(1);
    auto* scroll = new QScrollArea(this);
    scroll->setWidget(list);
    // The list widget follows the viewport's width, so the rows fill it and are not left at their
    // hinted 200.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Hiding the bar doesn't stop scrolling; the wheel still moves a list longer than the panel.
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setFocusPolicy(Qt::NoFocus);
    // Both fills are turned off so the glass behind shows through. This has to come after
    // setWidget, which switches the list's own fill on.
    scroll->viewport()->setAutoFillBackground(false);
    list->setAutoFillBackground(false);
    column->addWidget(scroll, 1);
    column->addWidget(new QuietDivider(0.45, this));

    auto* footer = new QHBoxLayout;
    manage_ = new QuietButton(QuietButtonStyle::Variant::ghost,
                              localization.string(QStringLiteral("module.workspaces.launcher.manage")), this);
    // Without this, clicking the button could move the focus away from the view's key handling.
    manage_->setFocusPolicy(Qt::NoFocus);
    connect(manage_, &QAbstractButton::clicked, this, [this] { onManage_(); });
    footer->addWidget(manage_);
    auto* hints = new QuietLabel(KeyHintText::breakingBetweenHints(
                                     localization.string(QStringLiteral("module.workspaces.launcher.hints"),
                                                         {{QStringLiteral("launch"), ShortcutText::forDisplay(u"↩")},
                                                          {QStringLiteral("close"), ShortcutText::forDisplay(u"⎋")}})),
                                 10.5, QFont::Normal, &QuietAppearance::tertiary, this);
    // Long hints wrap between hints, the lines kept at the trailing edge.
    hints->setWordWrap(true);
    hints->setAlignment(Qt::AlignTrailing);
    footer->addWidget(hints, 1);
    column->addLayout(footer);
    // Rows start out unselected, so the initial highlight is set here, once they all exist.
    refreshRows();
}

// With 5 profiles, a stored 9 reads as 4 and a stored -1 as 0. The empty case is handled apart
// because std::clamp must not be given an upper bound of -1 below a lower bound of 0.
int WorkspaceQuickLauncherView::effectiveSelection() const
{
    const auto count = static_cast<int>(profiles_.size());
    return count == 0 ? 0 : std::clamp(selectedIndex_, 0, count - 1);
}

// Compares and stores the index as given, without clamping. With 3 profiles and a stored 9,
// hovering the last row stores 2 and emits the signal, though the highlight stays where it was.
void WorkspaceQuickLauncherView::setSelectedIndex(int index)
{
    if (selectedIndex_ == index)
        return;
    selectedIndex_ = index;
    refreshRows();
    emit selectedIndexChanged(index);
}

// Goes over all rows with the clamped selection, so at most one is highlighted; rows whose state
// doesn't change ignore the call.
void WorkspaceQuickLauncherView::refreshRows()
{
    const int selected = effectiveSelection();
    for (int i = 0; i < rows_.size(); ++i)
        rows_.at(i)->setSelected(i == selected);
}

// Returns true when the key was used. With no profiles, only Escape is used here; the arrows,
// Return and digits report false.
bool WorkspaceQuickLauncherView::handleKey(const QKeyEvent& event)
{
    const auto count = static_cast<int>(profiles_.size());
    const int s = effectiveSelection();
    switch (event.key()) {
    case Qt::Key_Escape:
        onCancel_();
        return true;
    case Qt::Key_Up:
        if (count == 0)
            return false;
        // Adding the count first keeps the remainder from going negative: with 5 profiles, Up from
        // 0 gives (0 - 1 + 5) % 5 = 4, the last row.
        setSelectedIndex((s - 1 + count) % count);
        return true;
    case Qt::Key_Down:
        if (count == 0)
            return false;
        // Down from the last row wraps to the first: with 5 profiles, (4 + 1) % 5 = 0.
        setSelectedIndex((s + 1) % count);
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (count == 0)
            return false;
        // Launches the clamped selection, so the index fits the list even when the stored one
        // doesn't.
        onLaunch_(profiles_.at(s));
        return true;
    default:
        break;
    }
    // Digits pick rows by position; "0" never reaches this.
    const QString text = event.text();
    // The typed text is compared, not the key code, and only a single character from "1" to "9"
    // passes; digits of other scripts are turned down.
    if (text.size() != 1 || text.at(0) < u'1' || text.at(0) > u'9')
        return false;
    const int k = text.at(0).digitValue();
    // A digit beyond the list is left unused: with 3 profiles, "3" launches index 2, while "4"
    // returns false. A digit also works for a row whose badge shows a hot key in place of its
    // number.
    if (k > count)
        return false;
    onLaunch_(profiles_.at(k - 1));
    return true;
}

// A key the launcher has no use for goes on to the base class, which applies its own handling.
void WorkspaceQuickLauncherView::keyPressEvent(QKeyEvent* event)
{
    if (handleKey(*event))
        event->accept();
    else
        GlassBackground::keyPressEvent(event);
}

} // namespace qm
