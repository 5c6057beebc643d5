#include "app/Modules/Tessel/TesselPreviewWindowController.hpp"

#include "app/Modules/Tessel/TesselPreviewWindow.hpp"
#include "app/Modules/Tessel/TesselTexts.hpp"
#include "platform/PanelWindowing.hpp"
#include "platform/Screens.hpp"

#include <QEasingCurve>
#include <QPropertyAnimation>
#include <QTimer>
#include <cmath>

namespace qm {

TesselPreviewWindowController::TesselPreviewWindowController(Screens& screens, PanelWindowing* windowing,
                                                             QObject* parent)
    : QObject(parent)
    , screens_(screens)
    , windowing_(windowing)
{
}

TesselPreviewWindowController::~TesselPreviewWindowController()
{
    if (fade_) {
        fade_->stop();
    }
}

QWidget* TesselPreviewWindowController::window() const
{
    return window_.get();
}

bool TesselPreviewWindowController::isShown() const
{
    return window_ && window_->isVisible() && !fadingOut_;
}

QString TesselPreviewWindowController::badgeText() const
{
    return window_ ? window_->badgeText() : QString();
}

void TesselPreviewWindowController::ensureWindow()
{
    if (!window_) {
        window_ = std::make_unique<TesselPreviewWindow>(!windowing_ || windowing_->isCompositing());
    }
}

void TesselPreviewWindowController::place(const Rect& frame)
{
    const QRectF x11 = screens_.geometry().toX11(QRectF(frame.x, frame.y, frame.width, frame.height));
    const double left = std::round(x11.x());
    const double top = std::round(x11.y());
    window_->setGeometry(static_cast<int>(left), static_cast<int>(top),
                         static_cast<int>(std::round(x11.x() + x11.width()) - left),
                         static_cast<int>(std::round(x11.y() + x11.height()) - top));
}

void TesselPreviewWindowController::showPreview(const Rect& frame, const std::optional<TesselGridSelection>& selection,
                                                const std::optional<QString>& label)
{
    const bool usable = std::isfinite(frame.x) && std::isfinite(frame.y) && std::isfinite(frame.width)
                        && std::isfinite(frame.height) && frame.width > minimumSide && frame.height > minimumSide;
    if (!usable) {
        hide();
        return;
    }
    ++fadeGeneration_; // voids the end of any fade-out under way
    ensureWindow();
    window_->setBadgeText(TesselTexts::previewBadge(frame, selection, label));
    if (fade_) {
        fade_->stop();
    }
    fadingOut_ = false;
    if (window_->isVisible()) {
        window_->setWindowOpacity(1.0);
        place(frame);
        return;
    }
    place(frame);
    window_->setWindowOpacity(0.0);
    window_->show();
    window_->raise();
    auto* fade = new QPropertyAnimation(window_.get(), "windowOpacity", this);
    fade->setDuration(fadeInMs);
    fade->setStartValue(0.0);
    fade->setEndValue(1.0);
    fade->setEasingCurve(QEasingCurve::OutCubic);
    fade_ = fade;
    fade->start(QAbstractAnimation::DeleteWhenStopped);
}

void TesselPreviewWindowController::hide()
{
    if (!window_ || !window_->isVisible()) {
        return;
    }
    const std::uint64_t generation = ++fadeGeneration_;
    if (fade_) {
        fade_->stop();
    }
    fadingOut_ = true;
    auto* fade = new QPropertyAnimation(window_.get(), "windowOpacity", this);
    fade->setDuration(fadeOutMs);
    fade->setStartValue(window_->windowOpacity());
    fade->setEndValue(0.0);
    QPointer<TesselPreviewWindowController> self(this);
    connect(fade, &QPropertyAnimation::finished, this, [self, generation] {
        QTimer::singleShot(0, self, [self, generation] {
            if (self) {
                self->finishHide(generation);
            }
        });
    });
    fade_ = fade;
    fade->start(QAbstractAnimation::DeleteWhenStopped);
}

void TesselPreviewWindowController::finishHide(std::uint64_t generation)
{
    if (!window_ || generation != fadeGeneration_) {
        return;
    }
    fadingOut_ = false;
    window_->hide();
    window_->setWindowOpacity(1.0);
}

} // namespace qm
