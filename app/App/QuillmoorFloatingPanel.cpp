#include "app/App/QuillmoorFloatingPanel.hpp"

#include "app/UI/DesignSystem/QuietPalette.hpp"

#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace qm {

namespace {

Qt::WindowFlags panelFlags(bool canBecomeKey)
{
    Qt::WindowFlags flags = Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint
                            | Qt::X11BypassWindowManagerHint | Qt::NoDropShadowWindowHint;
    if (!canBecomeKey) {
        flags |= Qt::WindowDoesNotAcceptFocus;
    }
    return flags;
}

// The heads-up-display glass is dark in both appearances; the others follow the
// application's appearance.
bool isDarkGlass(PanelMaterial material)
{
    return material == PanelMaterial::hudWindow || QuietPalette::currentAppearance() == Appearance::dark;
}

} // namespace

QuillmoorFloatingPanel::QuillmoorFloatingPanel(const FloatingPanelConfiguration& configuration, bool compositing)
    : QWidget(nullptr, panelFlags(configuration.canBecomeKey))
    , allowsKeyWindow_(configuration.canBecomeKey)
    , compositing_(compositing)
    , material_(configuration.material)
    , cornerRadius_(configuration.cornerRadius)
    , layout_(new QVBoxLayout(this))
{
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_X11NetWmWindowTypeUtility);
    // Translucent only where a compositor blends it; otherwise opaque glass with a mask.
    setAttribute(Qt::WA_TranslucentBackground, compositing_);
    setAutoFillBackground(false);
    layout_->setContentsMargins(0, 0, 0, 0);
    layout_->setSpacing(0);
    if (isDarkGlass(material_)) {
        QPalette p = palette();
        p.setColor(QPalette::Window, QColor(30, 30, 32));
        p.setColor(QPalette::WindowText, QColor(242, 242, 245));
        p.setColor(QPalette::Text, QColor(242, 242, 245));
        p.setColor(QPalette::Base, QColor(44, 44, 48));
        p.setColor(QPalette::PlaceholderText, QColor(242, 242, 245, 110));
        setPalette(p);
    }
}

void QuillmoorFloatingPanel::setContentWidget(QWidget* content)
{
    if (content == content_) {
        return;
    }
    if (content_) {
        layout_->removeWidget(content_);
        content_->hide();
        content_->deleteLater();
    }
    content_ = content;
    if (content_) {
        content_->setParent(this);
        layout_->addWidget(content_);
        content_->show();
    }
}

void QuillmoorFloatingPanel::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF bounds = QRectF(rect());
    QPainterPath shape;
    shape.addRoundedRect(bounds, cornerRadius_, cornerRadius_);
    QColor glass = palette().color(QPalette::Window);
    // Translucent glass where a compositor blends it.
    glass.setAlphaF(compositing_ ? 0.86f : 1.0f);
    if (compositing_) {
        p.setCompositionMode(QPainter::CompositionMode_Source);
        p.fillRect(rect(), Qt::transparent);
        p.setCompositionMode(QPainter::CompositionMode_SourceOver);
    }
    p.fillPath(shape, glass);
    // The one-point hairline inside the edge.
    QPainterPath border;
    border.addRoundedRect(bounds.adjusted(0.5, 0.5, -0.5, -0.5), cornerRadius_ - 0.5, cornerRadius_ - 0.5);
    p.setPen(QPen(QuietPalette::hairlineBorder().resolve(palette()), 1.0));
    p.drawPath(border);
}

void QuillmoorFloatingPanel::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    updateMask();
}

void QuillmoorFloatingPanel::updateMask()
{
    if (compositing_) {
        clearMask();
        return;
    }
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), cornerRadius_, cornerRadius_);
    setMask(QRegion(shape.toFillPolygon().toPolygon()));
}

void QuillmoorFloatingPanel::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape && onCancelOperation) {
        onCancelOperation();
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

} // namespace qm
