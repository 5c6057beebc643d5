/*
 * Lets the user pick a colour from still pictures of the monitors. begin() queues present(), which
 * takes the stills, lays an overlay over each captured monitor and asks for the input grabs. A
 * pick, Escape, cancel() or a failure leads to finish(), which tears it all down before it reports
 * the result. isSampling_ admits one sampling at a time, and generation_ ties a queued call to the
 * sampling that asked for it.
 */
#include "app/Modules/MicroUtilities/ScreenColorSampler.hpp"

#include "app/Modules/MicroUtilities/ColorSamplerOverlay.hpp"
#include "core/I18n/LocalizationManager.hpp"
#include "platform/FreedMemory.hpp"
#include "platform/PanelWindowing.hpp"
#include "platform/ScreenCapture.hpp"

#include <QApplication>
#include <QCursor>
#include <QKeyEvent>
#include <QPointer>
#include <QTimer>

namespace qm {

void ScreenColorSampler::LaterDeleter::operator()(ColorSamplerOverlay* overlay) const
{
    // Finishing happens inside an overlay's own mouse handler.
    overlay->hide();
    overlay->deleteLater();
}

ScreenColorSampler::ScreenColorSampler(ScreenCapture& capture, PanelWindowing& windowing,
                                       const LocalizationManager& texts, QObject* parent)
    : QObject(parent), capture_(capture), texts_(texts), grab_(windowing, grabAttempts, grabRetryMs)
{ }

ScreenColorSampler::~ScreenColorSampler()
{
    // The completion is dropped before the teardown, so destroying the sampler does not call back
    // into its user.
    ++generation_;
    completion_ = nullptr;
    teardown();
}

// The pointers stay owned by the sampler and are good only until the sampling ends.
std::vector<ColorSamplerOverlay*> ScreenColorSampler::overlays() const
{
    std::vector<ColorSamplerOverlay*> list;
    for (const auto& overlay : overlays_) {
        list.push_back(overlay.get());
    }
    return list;
}

void ScreenColorSampler::begin(Completion completion)
{
    // A second call during a sampling is dropped, and its completion is not called.
    if (isSampling_) {
        return;
    }
    isSampling_ = true;
    completion_ = std::move(completion);
    // If begin() queues number 5, cancel() makes it 6 and a new begin() 7, the call still queued
    // with 5 finds another number and does nothing.
    const std::uint64_t generation = ++generation_;
    // Returns at once; the stills are read from the event loop.
    QPointer<ScreenColorSampler> self(this);
    QTimer::singleShot(0, this, [self, generation] {
        if (self) {
            self->present(generation);
        }
    });
}

void ScreenColorSampler::cancel()
{
    if (isSampling_) {
        finish(Cancelled{});
    }
}

void ScreenColorSampler::present(std::uint64_t generation)
{
    if (!isSampling_ || generation != generation_) {
        return;
    }
    // Every still first, before anything of ours covers a monitor.
    std::vector<std::pair<CaptureDisplay, QImage>> stills;
    for (const CaptureDisplay& display : capture_.displays()) {
        // A monitor that gives no picture is left without an overlay; the sampling fails only when
        // none gives one.
        if (QImage still = capture_.snapshot(display.id); !still.isNull()) {
            stills.emplace_back(display, std::move(still));
        }
    }
    if (stills.empty()) {
        finish(Failed{texts_.string(QStringLiteral("module.utilities.sampler.unreadable"))});
        return;
    }
    QPointer<ScreenColorSampler> self(this);
    for (auto& [display, still] : stills) {
        std::unique_ptr<ColorSamplerOverlay, LaterDeleter> overlay(new ColorSamplerOverlay(
            display, std::move(still), texts_.string(QStringLiteral("module.utilities.sampler.window_title"))));
        overlay->onPick = [self](QColor color) {
            if (self) {
                self->finish(color);
            }
        };
        overlay->onCancel = [self] {
            if (self) {
                self->finish(Cancelled{});
            }
        };
        overlay->show();
        overlay->raise();
        overlays_.push_back(std::move(overlay));
    }
    keyOverlay_ = overlayUnderPointer(overlays_, QCursor::pos());
    // Installed on the application, so Escape is seen whichever overlay has the focus. It comes
    // before the grabs, so that a finish() after their failure finds the filter to remove.
    qApp->installEventFilter(this);
    filtering_ = true;
    // Without the grabs a click would reach the application underneath.
    grab_.take(keyOverlay_,
               [this] { finish(Failed{texts_.string(QStringLiteral("module.utilities.sampler.grab_failed"))}); });
}

bool ScreenColorSampler::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress && isSampling_ && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        finish(Cancelled{});
        return true;
    }
    return QObject::eventFilter(watched, event);
}

void ScreenColorSampler::finish(const Result& result)
{
    // The first result wins: an Escape that follows a pick changes nothing.
    if (!isSampling_) {
        return;
    }
    ++generation_;
    isSampling_ = false;
    teardown();
    // Moved out and cleared before the call, with the sampling already over, so the completion may
    // itself call begin() and store a new one.
    const Completion completion = std::move(completion_);
    completion_ = nullptr;
    if (completion) {
        completion(result);
    }
}

void ScreenColorSampler::teardown()
{
    // The teardown also runs when nothing was set up, as after a cancel() that came before
    // present().
    if (filtering_) {
        qApp->removeEventFilter(this);
        filtering_ = false;
    }
    grab_.release();
    keyOverlay_ = nullptr;
    // Taken out first: hiding an overlay may run events that come back here.
    auto gone = std::move(overlays_);
    overlays_.clear();
    if (!gone.empty()) {
        gone.clear();
        // The screens' pictures the overlays showed.
        FreedMemory::returnSoon();
    }
}

} // namespace qm
