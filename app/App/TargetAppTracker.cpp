/*
 * Reads the active window from the window server, turns it into an application identity and keeps
 * the last one that qualifies. Activations while observing and calls to resolveTargetApplication
 * both feed that memory through remember, which signals only a real change. Resolving prefers the
 * live answer and falls back on the memory.
 */
#include "app/App/TargetAppTracker.hpp"

#include "platform/WindowServer.hpp"

#include <algorithm>

namespace qm {

TargetAppTracker::TargetAppTracker(WindowServer* windows, QObject* parent) : QObject(parent), windows_(windows)
{
    captureCurrentIfExternal();
}

TargetAppTracker::~TargetAppTracker()
{
    if (observer_) {
        disconnect(observer_);
    }
}

std::optional<TargetApplication> TargetAppTracker::frontmostApplication() const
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
    const QString id = window->wmClass.isEmpty() ? window->wmInstance : window->wmClass;
    // Without a process id the window itself becomes the identity, and isAlive later checks that
    // window instead of a process.
    if (window->pid <= 0) {
        return TargetApplication{{}, id, id, *active};
    }
    const auto process = windows_->identify(window->pid);
    // The process can end between the two queries; then there is no application to report.
    if (!process) {
        return std::nullopt;
    }
    // The window is left out, so two windows of one process with the same class compare equal and
    // remember stays quiet when the user switches between them.
    return TargetApplication{*process, id, id, std::nullopt};
}

bool TargetAppTracker::isAlive(const TargetApplication& application) const
{
    if (!windows_) {
        return false;
    }
    if (application.window) {
        return windows_->describe(*application.window).has_value();
    }
    return windows_->isRunning(application.process);
}

bool TargetAppTracker::qualifies(const TargetApplication& application) const
{
    // Must come first: it is false when windows_ is null, which the calls below dereference.
    if (!isAlive(application)) {
        return false;
    }
    if (application.process.pid == windows_->ownProcessID()) {
        return false;
    }
    const QString own = windows_->ownApplicationID();
    return own.isEmpty() || application.applicationID != own;
}

void TargetAppTracker::remember(const TargetApplication& application)
{
    if (lastExternal_ == application) {
        return;
    }
    lastExternal_ = application;
    emit lastExternalApplicationChanged();
}

void TargetAppTracker::captureCurrentIfExternal()
{
    if (const auto front = frontmostApplication(); front && qualifies(*front)) {
        remember(*front);
    }
}

void TargetAppTracker::startObserving()
{
    // Counted even when already connected: after two starts, one stop leaves 1 and the connection
    // stays.
    ++observers_;
    if (observer_ || !windows_) {
        return;
    }
    captureCurrentIfExternal();
    // Queued, so the capture runs later from the event loop and reads whichever window is active
    // by then.
    observer_ = connect(windows_.data(), &WindowServer::activeWindowChanged, this,
                        &TargetAppTracker::captureCurrentIfExternal, Qt::QueuedConnection);
}

void TargetAppTracker::stopObserving()
{
    // Held at zero, since a surplus stop would otherwise cancel out the next start.
    observers_ = std::max(0, observers_ - 1);
    if (observers_ == 0 && observer_) {
        disconnect(observer_);
        observer_ = {};
    }
}

std::optional<TargetApplication> TargetAppTracker::resolveTargetApplication()
{
    if (const auto front = frontmostApplication(); front && qualifies(*front)) {
        remember(*front);
        return front;
    }
    // Checked again here because the application may have ended since it was remembered.
    if (lastExternal_ && qualifies(*lastExternal_)) {
        return lastExternal_;
    }
    return std::nullopt;
}

} // namespace qm
