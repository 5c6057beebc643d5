/*
 * Draws the preview rectangle in one of two ways, chosen at construction. With compositing, a
 * glass child holds the tint layer and the badge, and the window itself paints nothing. Without
 * it, the window is masked to a thin ring and the badge, and paintEvent fills the ring with opaque
 * strips. Both ways share previewRect_ and layoutBadge, which places the badge again after a
 * change of text, rectangle or window size and, without compositing, renews the mask.
 */
#include "app/Modules/Tessel/TesselPreviewWindow.hpp"

#include "app/UI/DesignSystem/GlassBackground.hpp"
#include "app/UI/DesignSystem/QuietAppearance.hpp"

#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>
#include <QRegion>

namespace qm {

namespace {

QColor rgba(double r, double g, double b, double a)
{
    QColor c;
    c.setRgbF(static_cast<float>(r), static_cast<float>(g), static_cast<float>(b), static_cast<float>(a));
    return c;
}

// The tint and border layer over the glass.
class TintLayer final : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // A stroke lies half on each side of its path. Moving the path in by 1, half the border of
        // 2, keeps the whole stroke inside the widget, and taking the same 1 off the radius (12 to
        // 11) leaves the outer edge with the full corner radius.
        const double inset = TesselPreviewWindow::borderWidth / 2;
        const QRectF area = QRectF(rect()).adjusted(inset, inset, -inset, -inset);
        QPainterPath shape;
        shape.addRoundedRect(area, TesselPreviewWindow::cornerRadius - inset,
                             TesselPreviewWindow::cornerRadius - inset);
        painter.fillPath(shape, TesselPreviewWindow::tint());
        painter.strokePath(shape, QPen(TesselPreviewWindow::border(), TesselPreviewWindow::borderWidth));
    }
};

} // namespace

// The centred size text: white on a rounded half-black plate.
class TesselPreviewWindow::SizeBadge final : public QWidget {
public:
    explicit SizeBadge(QWidget* parent) : QWidget(parent) { setAttribute(Qt::WA_TransparentForMouseEvents); }
    // Only stores the text; setBadgeText does the new layout and the repaint.
    void setText(const QString& text) { text_ = text; }
    const QString& text() const { return text_; }
    QSize sizeHint() const override
    {
        // Must be the font that paintEvent draws with, or the measured width would not fit the
        // text. The added 16 leaves 8 on each side.
        const QFontMetrics metrics(QuietAppearance::font(12, QFont::Medium));
        return {metrics.horizontalAdvance(text_) + 16, badgeHeight};
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(0, 0, 0, 128));
        painter.drawRoundedRect(QRectF(rect()), 7, 7);
        painter.setFont(QuietAppearance::font(12, QFont::Medium));
        painter.setPen(Qt::white);
        // "960 × 540" reads the same in every language.
        painter.setLayoutDirection(Qt::LeftToRight);
        painter.drawText(rect(), Qt::AlignCenter, text_);
    }

private:
    QString text_;
};

QColor TesselPreviewWindow::tint() { return rgba(0.329, 0.51, 0.72, 0.22); }

QColor TesselPreviewWindow::border() { return rgba(0.49, 0.66, 0.85, 0.88); }

TesselPreviewWindow::TesselPreviewWindow(bool compositing)
    : QWidget(nullptr,
              Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::X11BypassWindowManagerHint
                  | Qt::WindowTransparentForInput | Qt::WindowDoesNotAcceptFocus | Qt::NoDropShadowWindowHint)
    , compositing_(compositing)
{
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // Translucency is asked for only when a compositor can blend the window; otherwise the mask
    // does the cutting out.
    setAttribute(Qt::WA_TranslucentBackground, compositing_);
    setFocusPolicy(Qt::NoFocus);
    QWidget* badgeParent = this;
    if (compositing_) {
        auto* glass =
            new GlassBackground(GlassBackground::Material::hudWindow, GlassBackground::BlendingMode::behindWindow,
                                GlassBackground::State::active, this);
        glass->setCornerRadius(cornerRadius);
        glass->setObjectName(QStringLiteral("glass"));
        auto* layer = new TintLayer(glass);
        layer->setObjectName(QStringLiteral("tint"));
        glass_ = glass;
        badgeParent = glass;
    }
    // Created after the tint layer under the same parent, so it is stacked above the tint.
    badge_ = new SizeBadge(badgeParent);
    badge_->setMinimumWidth(badgeMinimumWidth);
    badge_->setFixedHeight(badgeHeight);
}

void TesselPreviewWindow::setBadgeText(const QString& text)
{
    badge_->setText(text);
    badge_->show();
    // Comes after the new text is stored, since the badge's width is measured from it. The update
    // that follows is still needed: a text of equal width leaves the geometry as it was and would
    // cause no repaint by itself.
    layoutBadge();
    badge_->update();
}

QString TesselPreviewWindow::badgeText() const { return badge_->text(); }

QRegion TesselPreviewWindow::ring(const QRect& r) const
{
    // One pixel more than the border, so 3, which leaves room for a line of tint inside it. A
    // rectangle 6 or less wide or high has nothing left to subtract and stays whole.
    const int width = static_cast<int>(borderWidth) + 1;
    QRegion shape(r);
    shape -= QRegion(r.adjusted(width, width, -width, -width));
    return shape;
}

void TesselPreviewWindow::setPreviewRect(const QRect& rect)
{
    if (rect == previewRect_) {
        return;
    }
    // The old rectangle and badge place are kept before anything moves, because the areas they
    // leave must be drawn again as well as the new ones.
    const QRect old = previewRect_;
    const QRect oldBadge = badge_->geometry();
    previewRect_ = rect;
    if (glass_) {
        glass_->setGeometry(previewRect_);
        // No layout manages the tint layer, so it is resized by hand to fill the glass.
        for (QWidget* inner : glass_->findChildren<QWidget*>(QStringLiteral("tint"), Qt::FindDirectChildrenOnly)) {
            inner->setGeometry(glass_->rect());
        }
    }
    layoutBadge();
    // Only what changed is drawn again, at once: the preview follows the pointer.
    const QRegion changed = compositing_
        ? QRegion(old) + QRegion(previewRect_)
        : ring(old) + ring(previewRect_) + QRegion(oldBadge) + QRegion(badge_->geometry());
    if (isVisible()) {
        repaint(changed);
    }
}

void TesselPreviewWindow::layoutBadge()
{
    const int width = std::max(badgeMinimumWidth, badge_->sizeHint().width());
    // Centred in the rectangle; inside the glass its coordinates start at the glass.
    const QPoint centre = glass_ ? QRect(QPoint(0, 0), previewRect_.size()).center() : previewRect_.center();
    // QRect::center() rounds down for even sizes, hence the + 1. In a 400 × 300 glass it is (199,
    // 149), so a badge of 140 × 26 goes to (130, 137), with 130 free on both sides and 137 above
    // and below.
    badge_->setGeometry(centre.x() + 1 - width / 2, centre.y() + 1 - badgeHeight / 2, width, badgeHeight);
    if (!compositing_) {
        // Nothing blends: keep only the border and the badge.
        setMask(ring(previewRect_) + QRegion(badge_->geometry()));
    }
}

void TesselPreviewWindow::paintEvent(QPaintEvent* event)
{
    if (compositing_) {
        return; // the glass and the tint layer draw everything
    }
    // Only the masked ring shows: the border colour, with the tint along its inside.
    QPainter painter(this);
    painter.setClipRegion(event->region());
    const QRect& r = previewRect_;
    const int edge = static_cast<int>(borderWidth);
    const int ring = edge + 1;
    // The tint's colour at full opacity, since nothing behind the window can show through.
    const QColor inner = QColor::fromRgbF(0.329f, 0.51f, 0.72f, 1.0f);
    // Four strips, 3 thick, along the edges. QRect::bottom() and right() name the last pixel
    // inside, hence the + 1: with y 0 and height 100, bottom() is 99 and the lower strip starts at
    // 97.
    for (const QRect& strip :
         {QRect(r.x(), r.y(), r.width(), ring), QRect(r.x(), r.bottom() + 1 - ring, r.width(), ring),
          QRect(r.x(), r.y(), ring, r.height()), QRect(r.right() + 1 - ring, r.y(), ring, r.height())}) {
        painter.fillRect(strip, inner);
    }
    // The border covers the outer 2 of those 3 pixels, so the innermost one stays in the tint
    // colour. It must come second, or the tint would cover it.
    for (const QRect& strip :
         {QRect(r.x(), r.y(), r.width(), edge), QRect(r.x(), r.bottom() + 1 - edge, r.width(), edge),
          QRect(r.x(), r.y(), edge, r.height()), QRect(r.right() + 1 - edge, r.y(), edge, r.height())}) {
        painter.fillRect(strip, border());
    }
}

void TesselPreviewWindow::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layoutBadge();
}

} // namespace qm
