/*
 * Mouse events change a small shared state (pointer, drag, hovered window, pending press, hint),
 * and paintEvent draws the whole canvas from that state. In region mode a left press, its moves
 * and its release span a rectangle, which goes to onRegionCompleted in local coordinates. In
 * window mode a press on a window is held until its release, then reported with a global frame; a
 * right press is held likewise and becomes a cancel. The view never switches modes itself: its
 * mode pill calls onToggleMode, and setWindowMode makes the change. wholeTexts and the painting
 * share the same text and geometry helpers.
 */
#include "app/App/SelectorCanvasView.hpp"

#include "app/App/PixelSizeText.hpp"
#include "app/App/SelectorPainting.hpp"
#include "app/UI/DesignSystem/QuietAppearance.hpp"
#include "core/I18n/LocalizationManager.hpp"

#include <QCursor>
#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>
#include <utility>

namespace qm {

namespace {

// Opacity of the black laid over everything outside the selection: at 0.38 a white pixel drops
// from 255 to about 158, at 0.24 to about 194.
constexpr double screenshotDim = 0.38;
constexpr double recorderDim = 0.24;
constexpr double pillMargin = 12;
// Negative on both axes, so cursorInside() is false for it and the crosshair, the loupe and the
// region hint go away.
const QPointF nowhere(-1, -1);

// The region/window switch's two halves in its pill.
// The Region and the Window segments of the mode pill, in reading order.
std::pair<QRectF, QRectF> modeSegments(const QRectF& pill, bool rightToLeft)
{
    // For the 250 by 34 pill each segment is 119 by 26: the left one covers x 4 to 123 and the
    // right one 127 to 246, which leaves 4 px at both ends and between them.
    const QSizeF segment(pill.width() / 2 - 6, pill.height() - 8);
    const QRectF left(QPointF(pill.left() + 4, pill.top() + 4), segment);
    const QRectF right(QPointF(pill.center().x() + 2, pill.top() + 4), segment);
    return rightToLeft ? std::pair(right, left) : std::pair(left, right);
}

QFont modeFont(bool active) { return QuietAppearance::font(11.5, active ? QFont::DemiBold : QFont::Medium); }

} // namespace

// The parameter has been moved from by the time cursor_ is set, so cursor_ reads setup_, which
// must stay declared before it. Starting from the real pointer lets the first paint place the
// crosshair before any mouse move.
SelectorCanvasView::SelectorCanvasView(Setup setup, QWidget* parent)
    : QWidget(parent), setup_(std::move(setup)), cursor_(QCursor::pos() - setup_.display.frame.topLeft())
{
    // Without tracking, Qt sends moves only while a button is down, and neither the crosshair nor
    // the hovered window would follow a free pointer.
    setMouseTracking(true);
    // An opaque canvas tells Qt not to erase it first, so paintEvent must then cover every pixel
    // itself, with the backdrop or with black.
    setAttribute(Qt::WA_OpaquePaintEvent, !setup_.translucent);
    setCursor(Qt::CrossCursor);
}

void SelectorCanvasView::setWindowMode(bool on)
{
    if (windowMode_ != on) {
        windowMode_ = on;
        update();
    }
}

std::optional<QRectF> SelectorCanvasView::dragRect() const
{
    if (!dragStart_ || !dragCurrent_) {
        return std::nullopt;
    }
    // Normalizing allows a drag in any direction: a press at (300, 200) dragged to (100, 50) gives
    // a 200 by 150 rectangle at (100, 50).
    return QRectF(*dragStart_, *dragCurrent_).normalized();
}

std::optional<QRectF> SelectorCanvasView::selectionRect() const
{
    if (windowMode_) {
        return hover_ ? std::optional(hover_->localRect) : std::nullopt;
    }
    return dragRect();
}

QString SelectorCanvasView::windowHintText() const
{
    const LocalizationManager& texts = *setup_.texts;
    // The generic wording stands in both when no window is hovered and when the hovered one has no
    // application name.
    const QString name = hover_ && !hover_->window.applicationName.isEmpty()
        ? hover_->window.applicationName
        : texts.string(QStringLiteral("ui.capture.hover_window"));
    return texts.string(QStringLiteral("ui.capture.window_hint"), {{QStringLiteral("window"), name}});
}

QString SelectorCanvasView::regionHint() const
{
    return setup_.texts->string(QStringLiteral("ui.capture.region_hint"));
}

QString SelectorCanvasView::tooSmallHint() const
{
    return setup_.texts->string(QStringLiteral("ui.capture.too_small"));
}

QRectF SelectorCanvasView::modePillRect(const QRectF& bounds) { return QRectF(bounds.center().x() - 125, 30, 250, 34); }

QRectF SelectorCanvasView::dimensionPillRect(const QRectF& selection, double pillWidth, const QRectF& bounds)
{
    constexpr double height = 24;
    // On a canvas 1080 high, a selection ending at 1040 would put the pill at 1048 to 1072, past
    // the limit of 1068, so it moves above. If there is no room there either, it ends up at y 12,
    // over the selection.
    double top = selection.bottom() + 8;
    if (top + height > bounds.bottom() - pillMargin) {
        // No room below: above the selection, kept clear of the top edge.
        top = std::max(selection.top() - 8 - height, pillMargin);
    }
    // The right-hand limit is applied last and wins, so a pill too wide for the canvas runs over
    // the left margin, not the right one.
    const double left = std::min(bounds.right() - pillWidth - pillMargin, std::max(selection.left(), pillMargin));
    return QRectF(left, top, pillWidth, height);
}

QString SelectorCanvasView::dimensionText(const QRectF& selection, qreal pixelRatio, const LocalizationManager& texts)
{
    // Each side is scaled first and rounded after: 100.4 wide at a ratio of 1.5 is 150.6, shown as
    // 151.
    return PixelSizeText::of(QSize(static_cast<int>(std::llround(selection.width() * pixelRatio)),
                                   static_cast<int>(std::llround(selection.height() * pixelRatio))),
                             texts);
}

QPointF SelectorCanvasView::clamped(QPointF local) const
{
    // Clamping comes first, so the result lies between 0 and the full width or height, both ends
    // included.
    return reachingEdges(QPointF(std::clamp(local.x(), 0.0, static_cast<double>(width())),
                                 std::clamp(local.y(), 0.0, static_cast<double>(height()))));
}

QPointF SelectorCanvasView::reachingEdges(QPointF local) const
{
    // One device pixel in local units, or 1 when the ratio is not positive. At ratio 2 on a canvas
    // 1920 wide, any x from 1919.5 up becomes 1920; the max leaves a value already beyond the edge
    // as it is.
    const double pixel = setup_.display.pixelRatio > 0 ? 1 / setup_.display.pixelRatio : 1;
    const auto edge = [pixel](double v, double far) { return v >= far - pixel ? std::max(v, far) : v; };
    return {edge(local.x(), width()), edge(local.y(), height())};
}

bool SelectorCanvasView::cursorInside() const
{
    return cursor_.x() >= 0 && cursor_.y() >= 0 && cursor_.x() < width() && cursor_.y() < height();
}

void SelectorCanvasView::updateHoveredWindow(QPointF local)
{
    const QPointF global = local + setup_.display.frame.topLeft();
    const QRectF bounds(rect());
    // The list is topmost first, so the first frame under the pointer decides and windows beneath
    // it are not considered.
    for (const SelectableWindow& window : setup_.windows) {
        if (!QRectF(window.frame).contains(global)) {
            continue;
        }
        // Its decorations pick it too, but only its content is taken and highlighted.
        const QRectF part = QRectF(window.content).translated(-setup_.display.frame.topLeft()).intersected(bounds);
        // The topmost window has no content on this monitor. Stopping here clears the hover; going
        // on would pick a window hidden under it.
        if (part.isEmpty()) {
            break;
        }
        hover_ = Hover{window, part};
        return;
    }
    hover_.reset();
}

void SelectorCanvasView::mousePressEvent(QMouseEvent* event)
{
    const QPointF p = event->position();
    // While one press waits for its release, further presses are ignored, so they cannot replace
    // what will be reported.
    if (endingPress_) {
        return;
    }
    if (event->button() == Qt::RightButton) {
        endingPress_ = EndingPress{Qt::RightButton, std::nullopt};
        return;
    }
    if (event->button() != Qt::LeftButton) {
        return;
    }
    // Tested before either mode's own handling, so a press on the pill neither starts a drag nor
    // picks a window behind it.
    if (setup_.allowWindowMode && modePillRect(rect()).contains(p)) {
        if (onToggleMode) {
            onToggleMode();
        }
        return;
    }
    if (!windowMode_) {
        // The press itself is not clamped; only where the drag goes.
        dragStart_ = reachingEdges(p);
        dragCurrent_ = p;
        cursor_ = p;
        update();
        return;
    }
    updateHoveredWindow(p);
    if (hover_) {
        // Keeps a copy of the hovered window, so the release reports the window that was pressed
        // wherever the pointer is by then.
        endingPress_ = EndingPress{Qt::LeftButton, hover_};
    }
    update();
}

void SelectorCanvasView::reportEndingPress(const EndingPress& press)
{
    if (!press.window) {
        if (onCancel) {
            onCancel();
        }
    } else if (onWindowSelected) {
        // Adding the monitor's origin turns the local part into a global one: on a monitor
        // starting at x 1920, local x 100 is reported as 2020.
        onWindowSelected(press.window->window, press.window->localRect.translated(setup_.display.frame.topLeft()));
    }
}

void SelectorCanvasView::mouseMoveEvent(QMouseEvent* event)
{
    const QPointF p = event->position();
    // The button state is checked as well because tracking also delivers moves with no button
    // held.
    if (dragStart_ && !windowMode_ && (event->buttons() & Qt::LeftButton)) {
        dragCurrent_ = clamped(p);
        cursor_ = *dragCurrent_;
    } else {
        cursor_ = p;
        // The pressed window stays highlighted until its release picks it.
        if (windowMode_ && !endingPress_) {
            updateHoveredWindow(p);
        }
    }
    update();
}

void SelectorCanvasView::mouseReleaseEvent(QMouseEvent* event)
{
    if (endingPress_ && event->button() == endingPress_->button) {
        // The pending press is emptied before the callback runs, so a callback that leads back
        // into this view finds none waiting.
        const EndingPress press = *std::exchange(endingPress_, std::nullopt);
        reportEndingPress(press);
        return;
    }
    if (event->button() != Qt::LeftButton || windowMode_ || !dragStart_) {
        return;
    }
    const QPointF start = *dragStart_;
    const QPointF end = clamped(event->position());
    // Both ends are cleared before any report, and dragRect() is empty again even when the drag
    // turns out too small.
    dragStart_.reset();
    dragCurrent_.reset();
    const QRectF selection = QRectF(start, end).normalized();
    // Measured in local units, not device pixels, and both sides must pass: 8 by 8 is taken, 7.5
    // by 200 is not. A plain click has no size and ends in the hint.
    if (selection.width() >= minimumSide && selection.height() >= minimumSide) {
        hint_.reset();
        if (onRegionCompleted) {
            onRegionCompleted(selection);
        }
        return;
    }
    // Stays in place of the usual region hint until a later drag is large enough.
    hint_ = tooSmallHint();
    update();
}

void SelectorCanvasView::leaveEvent(QEvent* event)
{
    // The pointer went to another monitor: nothing follows it here.
    cursor_ = nowhere;
    update();
    QWidget::leaveEvent(event);
}

void SelectorCanvasView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // The hints are sentences of the UI's language.
    painter.setLayoutDirection(setup_.texts->layoutDirection());
    const QRectF bounds(rect());
    if (!setup_.backdrop.isNull()) {
        painter.drawImage(bounds, setup_.backdrop);
    } else if (setup_.translucent) {
        // Source mode writes the transparent pixels as they are; under SourceOver, filling with
        // transparent would change nothing and the previous frame would show through.
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.fillRect(bounds, Qt::transparent);
        painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    } else {
        painter.fillRect(bounds, Qt::black);
    }

    const QColor dim = QColor::fromRgbF(
        0, 0, 0, static_cast<float>(setup_.mode == CaptureSelectorMode::screenshot ? screenshotDim : recorderDim));
    const std::optional<QRectF> selection = selectionRect();
    if (selection && selection->width() > 1 && selection->height() > 1) {
        QPainterPath dimmed;
        // With the odd-even rule the selection, enclosed by both rectangles, stays unfilled, so
        // only its surroundings are dimmed.
        dimmed.setFillRule(Qt::OddEvenFill);
        dimmed.addRect(bounds);
        dimmed.addRect(*selection);
        painter.fillPath(dimmed, dim);
        drawSelection(painter, *selection);
    } else {
        painter.fillRect(bounds, dim);
    }

    if (!windowMode_ && cursorInside()) {
        drawCrosshair(painter);
        if (setup_.showsLoupe && !setup_.backdrop.isNull())
            SelectorPainting::drawLoupe(painter, cursor_, bounds, setup_.backdrop);
    }
    // The pills are drawn after the dim and the crosshair so that they stay on top of both.
    if (const std::optional<QString> status = statusText())
        SelectorPainting::drawCentredStatusPill(painter, bounds, *status);
    if (setup_.allowWindowMode) {
        drawModePill(painter);
    }
}

void SelectorCanvasView::drawSelection(QPainter& painter, const QRectF& selection) const
{
    painter.save();
    painter.setPen(QPen(SelectorPainting::champagne(), 1.5));
    painter.setBrush(Qt::NoBrush);
    // The half-pixel inset keeps most of the 1.5 px line inside the selection.
    painter.drawRect(selection.adjusted(0.5, 0.5, -0.5, -0.5));
    painter.restore();
    drawDimensionPill(painter, selection);
}

void SelectorCanvasView::drawDimensionPill(QPainter& painter, const QRectF& selection) const
{
    const QString text = dimensionText(selection, setup_.display.pixelRatio, *setup_.texts);
    const QFont font = QuietAppearance::font(11.5, QFont::DemiBold);
    // The extra 20 is the 10 px of padding that the text rectangle below takes off at each end.
    const QRectF pill = dimensionPillRect(selection, QFontMetricsF(font).horizontalAdvance(text) + 20, QRectF(rect()));
    SelectorPainting::drawGlassPill(painter, pill);
    painter.save();
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(pill.adjusted(10, 0, -10, 0), Qt::AlignVCenter | Qt::AlignLeft, text);
    painter.restore();
}

void SelectorCanvasView::drawCrosshair(QPainter& painter) const
{
    painter.save();
    QPen pen(QColor::fromRgbF(1, 1, 1, 0.42f), 0.75);
    // Qt counts dash lengths in pen widths, so dividing by 0.75 gives dashes and gaps of 4 px. A
    // new pen width needs a new divisor.
    pen.setDashPattern({4 / 0.75, 4 / 0.75});
    painter.setPen(pen);
    painter.drawLine(QPointF(0, cursor_.y()), QPointF(width(), cursor_.y()));
    painter.drawLine(QPointF(cursor_.x(), 0), QPointF(cursor_.x(), height()));
    painter.restore();
}

std::optional<QString> SelectorCanvasView::statusText() const
{
    if (windowMode_)
        return windowHintText();
    // The hint gives way to the loupe, under the same two conditions that paintEvent uses to draw
    // it.
    if (cursorInside() && !(setup_.showsLoupe && !setup_.backdrop.isNull()))
        return hint_.value_or(regionHint());
    return std::nullopt;
}

QList<WholeText> SelectorCanvasView::wholeTexts() const
{
    QList<WholeText> texts;
    const QRectF bounds(rect());
    if (setup_.allowWindowMode) {
        const auto [region, window] = modeSegments(modePillRect(bounds), setup_.texts->isRTL());
        texts << WholeText{setup_.texts->string(QStringLiteral("ui.capture.mode_region")), modeFont(!windowMode_), region}
              << WholeText{setup_.texts->string(QStringLiteral("ui.capture.mode_window")), modeFont(windowMode_),
                           window};
    }
    // The 13 px on each side match the text padding of drawCentredStatusPill and have to change
    // with it.
    if (const std::optional<QString> status = statusText())
        texts << WholeText{*status, SelectorPainting::statusPillFont(), bounds.adjusted(13, 0, -13, 0)};
    return texts;
}

void SelectorCanvasView::drawModePill(QPainter& painter) const
{
    const QRectF pill = modePillRect(QRectF(rect()));
    SelectorPainting::drawGlassPill(painter, pill);
    const auto [region, window] = modeSegments(pill, setup_.texts->isRTL());
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    QColor highlight = SelectorPainting::champagne();
    highlight.setAlphaF(0.88f);
    painter.setPen(Qt::NoPen);
    painter.setBrush(highlight);
    // The segments come back already swapped for right-to-left languages, so highlight and labels
    // follow without a check of their own.
    painter.drawRoundedRect(windowMode_ ? window : region, 11, 11);
    const auto label = [&](const QRectF& box, const QString& text, bool active) {
        painter.setFont(modeFont(active));
        painter.setPen(active ? QColor(Qt::white) : QColor::fromRgbF(1, 1, 1, 0.75f));
        painter.drawText(box, Qt::AlignCenter, text);
    };
    label(region, setup_.texts->string(QStringLiteral("ui.capture.mode_region")), !windowMode_);
    label(window, setup_.texts->string(QStringLiteral("ui.capture.mode_window")), windowMode_);
    painter.restore();
}

} // namespace qm
