/*
 * Forms a frameless top-level window filled by a glass child, which holds one replaceable content
 * widget. The configuration and the compositing flag are fixed at construction and decide the
 * window flags, the translucency and whether a mask cuts the corners. Close requests, Escape and
 * hot keys go to callbacks set by the owner; where none is set, closing and Escape fall back to
 * QWidget's handling.
 */
#include "app/App/QuillmoorFloatingPanel.hpp"

#include "app/UI/DesignSystem/GlassBackground.hpp"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QPainterPath>
#include <QVBoxLayout>

namespace qm {

namespace {

Qt::WindowFlags panelFlags(const FloatingPanelConfiguration& configuration)
{
    Qt::WindowFlags flags = Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::NoDropShadowWindowHint;
    if (!configuration.managedWindow) {
        flags |= Qt::X11BypassWindowManagerHint;
    }
    if (!configuration.takesKeyboard) {
        flags |= Qt::WindowDoesNotAcceptFocus;
    }
    return flags;
}

} // namespace

QuillmoorFloatingPanel::QuillmoorFloatingPanel(const FloatingPanelConfiguration& configuration, bool compositing)
    : QWidget(nullptr, panelFlags(configuration))
    , takesKeyboard_(configuration.takesKeyboard)
    , compositing_(compositing)
    , cornerRadius_(configuration.cornerRadius)
    , glass_(
          new GlassBackground(configuration.material, configuration.blendingMode, GlassBackground::State::active, this))
    , contentLayout_(new QVBoxLayout(glass_))
{
    // An unmanaged panel appears without taking activation from the window in use; a managed one
    // is activated like an ordinary window.
    setAttribute(Qt::WA_ShowWithoutActivating, !configuration.managedWindow);
    setAttribute(Qt::WA_X11NetWmWindowTypeUtility);
    // Translucent only where a compositor blends it; otherwise opaque glass whose
    // corners a mask cuts off.
    setAttribute(Qt::WA_TranslucentBackground, compositing_);
    glass_->setCornerRadius(cornerRadius_);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    outer->addWidget(glass_);
    contentLayout_->setContentsMargins(0, 0, 0, 0);
    contentLayout_->setSpacing(0);
}

void QuillmoorFloatingPanel::setContentWidget(QWidget* content)
{
    if (content == content_) {
        return;
    }
    if (content_) {
        contentLayout_->removeWidget(content_);
        content_->hide();
        // Deleted later, not at once, because the replacement may be asked for from inside the old
        // content's own event handler; hiding it takes it off the glass meanwhile. A null content
        // leaves the glass empty.
        content_->deleteLater();
    }
    content_ = content;
    if (content_) {
        content_->setParent(glass_);
        contentLayout_->addWidget(content_);
        content_->show();
    }
}

void QuillmoorFloatingPanel::yieldKeyboard(const QString& hotkeyID)
{
    if (onHotkeyWhileHeld) {
        onHotkeyWhileHeld(hotkeyID);
    }
}

void QuillmoorFloatingPanel::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The mask is cut to the current size, so an old one would clip a panel that has grown.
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

void QuillmoorFloatingPanel::closeEvent(QCloseEvent* event)
{
    // A close (the window manager's too) goes through the owner's dismissal like every
    // other way out.
    if (onCloseRequest) {
        // A close event starts out accepted and would hide the window; ignoring it leaves that to
        // the callback.
        event->ignore();
        onCloseRequest();
        return;
    }
    QWidget::closeEvent(event);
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
