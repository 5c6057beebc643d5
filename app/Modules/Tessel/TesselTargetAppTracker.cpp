/*
 * Keeps track of the last application other than this program that held the active window, so that
 * a target can still be named while the program's own window is in front. The constructor takes
 * one reading; startObserving takes another and then follows the window server's change signal
 * until stopObserving or destruction. Every reading goes through frontmostApplication and
 * qualifies before remember stores it, and resolveTargetApplication reads afresh before it falls
 * back on the stored application.
 */
#include "app/Modules/Tessel/TesselTargetAppTracker.hpp"

#include "platform/WindowServer.hpp"

namespace qm {

TesselTargetAppTracker::TesselTargetAppTracker(WindowServer* windows, QObject* parent)
    : QObject(parent), windows_(windows)
{
    captureCurrentIfExternal();
}

TesselTargetAppTracker::~TesselTargetAppTracker() { stopObserving(); }

std::optional<TargetApplication> TesselTargetAppTracker::frontmostApplication() const
{
    if (!windows_) {
        return std::nullopt;
    }
    const auto active = windows_->activeWindow();
    if (!active) {
        return std::nullopt;
    }
    const auto window = windows_->describe(*active);
    if (!window) {
        return std::nullopt;
    }
    const auto process = windows_->identify(window->pid);
    if (!process) {
        return std::nullopt;
    }
    const QString id = window->wmClass.isEmpty() ? window->wmInstance : window->wmClass;
    return TargetApplication{*process, id, id};
}

// Also run on the remembered application, which may have ended since it was stored.
bool TesselTargetAppTracker::qualifies(const TargetApplication& application) const
{
    if (!windows_ || !windows_->isRunning(application.process)) {
        return false;
    }
    if (application.process.pid == windows_->ownProcessID()) {
        return false;
    }
    // Comparing IDs as well as process IDs rules out a second process of this same program; an
    // empty own ID rules out nothing.
    const QString own = windows_->ownApplicationID();
    return own.isEmpty() || application.applicationID != own;
}

void TesselTargetAppTracker::remember(const TargetApplication& application)
{
    if (lastExternal_ == application) {
        return;
    }
    lastExternal_ = application;
    emit lastExternalApplicationChanged();
}

void TesselTargetAppTracker::captureCurrentIfExternal()
{
    if (const auto front = frontmostApplication(); front && qualifies(*front)) {
        remember(*front);
    }
}

void TesselTargetAppTracker::startObserving()
{
    if (observer_ || !windows_) {
        return;
    }
    captureCurrentIfExternal();
    // Queued, so the reading happens from the event loop after the signal's emitter has returned.
    observer_ = connect(windows_.data(), &WindowServer::activeWindowChanged, this,
                        &TesselTargetAppTracker::captureCurrentIfExternal, Qt::QueuedConnection);
}

void TesselTargetAppTracker::stopObserving()
{
    if (observer_) {
        disconnect(observer_);
        observer_ = {};
    }
}

std::optional<TargetApplication> TesselTargetAppTracker::resolveTargetApplication()
{
    if (const auto front = frontmostApplication(); front && qualifies(*front)) {
        remember(*front);
        return front;
    }
    // A remembered application that no longer qualifies is passed over but stays stored.
    if (lastExternal_ && qualifies(*lastExternal_)) {
        return lastExternal_;
    }
    return std::nullopt;
}

} // namespace qm
