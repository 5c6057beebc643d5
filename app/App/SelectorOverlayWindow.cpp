#include "app/App/SelectorOverlayWindow.hpp"

#include "core/I18n/LocalizationManager.hpp"

#include <QGuiApplication>
#include <QVBoxLayout>
#include <QWindow>

namespace qm {

SelectorOverlayWindow::SelectorOverlayWindow(SelectorCanvasView::Setup setup)
    : QWidget(nullptr,
              Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::X11BypassWindowManagerHint
                  | Qt::NoDropShadowWindowHint)
    , canvas_(nullptr)
{
    const bool translucent = setup.translucent;
    const QRect frame = setup.display.frame;
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_TranslucentBackground, translucent);
    setWindowTitle(setup.texts->string(QStringLiteral("ui.capture.window_title")));
    canvas_ = new SelectorCanvasView(std::move(setup), this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(canvas_);
    setGeometry(frame);
    // A selection begun while a modal dialog of ours is open (a hot key pressed over a save
    // dialog) belongs to that dialog, which would otherwise take every press and drag.
    if (QWindow* modal = QGuiApplication::modalWindow()) {
        winId();
        windowHandle()->setTransientParent(modal);
    }
}

void SelectorOverlayWindow::yieldKeyboard(const QString&)
{
    if (canvas_->onCancel) {
        canvas_->onCancel();
    }
}

} // namespace qm
