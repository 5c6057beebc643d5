#include "app/Modules/Tessel/TesselPreviewWindow.hpp"

#include "app/UI/DesignSystem/GlassBackground.hpp"
#include "app/UI/DesignSystem/QuietAppearance.hpp"

#include <QLabel>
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
        const double inset = TesselPreviewWindow::borderWidth / 2;
        const QRectF area = QRectF(rect()).adjusted(inset, inset, -inset, -inset);
        QPainterPath shape;
        shape.addRoundedRect(area, TesselPreviewWindow::cornerRadius - inset, TesselPreviewWindow::cornerRadius - inset);
        painter.fillPath(shape, TesselPreviewWindow::tint());
        painter.strokePath(shape, QPen(TesselPreviewWindow::border(), TesselPreviewWindow::borderWidth));
    }
};

} // namespace

QColor TesselPreviewWindow::tint()
{
    return rgba(0.329, 0.51, 0.72, 0.22);
}

QColor TesselPreviewWindow::border()
{
    return rgba(0.49, 0.66, 0.85, 0.88);
}

TesselPreviewWindow::TesselPreviewWindow(bool compositing)
    : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::X11BypassWindowManagerHint
                           | Qt::WindowTransparentForInput | Qt::WindowDoesNotAcceptFocus | Qt::NoDropShadowWindowHint)
    , compositing_(compositing)
{
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_TranslucentBackground, compositing_);
    setFocusPolicy(Qt::NoFocus);
    auto* glass = new GlassBackground(GlassBackground::Material::hudWindow, GlassBackground::BlendingMode::behindWindow,
                                      GlassBackground::State::active, this);
    glass->setCornerRadius(cornerRadius);
    glass->setObjectName(QStringLiteral("glass"));
    auto* layer = new TintLayer(glass);
    layer->setObjectName(QStringLiteral("tint"));

    badge_ = new QLabel(glass);
    badge_->setAlignment(Qt::AlignCenter);
    badge_->setFont(QuietAppearance::font(12, QFont::Medium));
    badge_->setStyleSheet(QStringLiteral("QLabel { color: white; background: rgba(0, 0, 0, 128); border-radius: 7px; }"));
    badge_->setMinimumWidth(badgeMinimumWidth);
    badge_->setFixedHeight(badgeHeight);
}

void TesselPreviewWindow::setBadgeText(const QString& text)
{
    badge_->setText(text);
    badge_->show();
    layoutBadge();
}

QString TesselPreviewWindow::badgeText() const
{
    return badge_->text();
}

void TesselPreviewWindow::layoutBadge()
{
    const int width = std::max(badgeMinimumWidth, badge_->sizeHint().width());
    badge_->setGeometry((this->width() - width) / 2, (height() - badgeHeight) / 2, width, badgeHeight);
    if (!compositing_) {
        // Nothing blends: keep only the border and the badge, so the screen beneath
        // stays readable.
        const QRect all = rect();
        const int ring = static_cast<int>(borderWidth) + 1;
        QRegion shape(all);
        shape -= QRegion(all.adjusted(ring, ring, -ring, -ring));
        shape += QRegion(badge_->geometry());
        setMask(shape);
    }
}

void TesselPreviewWindow::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    for (QWidget* child : findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
        child->setGeometry(rect());
        for (QWidget* inner : child->findChildren<QWidget*>(QStringLiteral("tint"), Qt::FindDirectChildrenOnly)) {
            inner->setGeometry(child->rect());
        }
    }
    layoutBadge();
}

} // namespace qm
