/*
 * Keeps the last state read from the probe for two permissions and signals when a grant flips. The
 * holders share one timer: startPolling() arms it at zero, and poll() refreshes, then either stops
 * it or sets it to the shortest interval held. A probe that announces changes refreshes through
 * its callback instead, which does nothing while there is no holder.
 */
#include "app/App/PermissionManager.hpp"

#include <algorithm>
#include <cmath>

namespace qm {

PermissionManager::PermissionManager(PermissionProbe& probe, QObject* parent)
    : QObject(parent), probe_(probe)
{
    timer_.setTimerType(Qt::PreciseTimer);
    connect(&timer_, &QTimer::timeout, this, &PermissionManager::poll);
    probeAnnounces_ = probe_.watchForChanges([this] {
        if (!holders_.empty()) {
            refreshStatus();
        }
    });
    refreshStatus();
}

// The probe outlives the manager and its callback captures `this`, so an empty one takes its
// place.
PermissionManager::~PermissionManager() { probe_.watchForChanges({}); }

void PermissionManager::setAccessibility(PermissionStatus status)
{
    // Compared before the move overwrites the old state, and emitted after it, so a slot that asks
    // the getter sees the new value. A change of the reason alone sends no signal.
    const bool changed = status.granted != accessibility_.granted;
    accessibility_ = std::move(status);
    if (changed) {
        emit isAccessibilityGrantedChanged(accessibility_.granted);
    }
}

void PermissionManager::setScreenRecording(PermissionStatus status)
{
    const bool changed = status.granted != screenRecording_.granted;
    screenRecording_ = std::move(status);
    if (changed) {
        emit isScreenRecordingGrantedChanged(screenRecording_.granted);
    }
}

void PermissionManager::refreshStatus()
{
    setAccessibility(probe_.accessibility());
    setScreenRecording(probe_.screenRecording());
}

void PermissionManager::requestAccessibilityPrompt() { refreshStatus(); }

bool PermissionManager::requestScreenRecordingPrompt()
{
    const bool answer = probe_.screenRecording().granted;
    refreshStatus();
    return answer;
}

void PermissionManager::openAccessibilitySettings()
{
    if (presenter_) {
        presenter_(PermissionKind::accessibility, probe_.accessibility());
    }
}

void PermissionManager::openScreenRecordingSettings()
{
    if (presenter_) {
        presenter_(PermissionKind::screenRecording, probe_.screenRecording());
    }
}

void PermissionManager::startPolling(double intervalSeconds, const QObject* holder)
{
    // The clamp keeps the milliseconds within an int: 0.25 s gives 250, and a day, the longest
    // allowed, 86,400,000.
    const int ms = static_cast<int>(std::lround(std::clamp(intervalSeconds, 0.0, 86400.0) * 1000.0));
    const bool known = holders_.count(holder) > 0;
    holders_[holder] = ms;
    // A known holder is already watched; a null holder is a valid key but has no destruction to
    // watch.
    if (holder && !known) {
        holderWatches_[holder] = connect(holder, &QObject::destroyed, this, [this, holder] { stopPolling(holder); });
    }
    // The first refresh of a new polling comes as soon as the event loop runs.
    timer_.start(0);
}

void PermissionManager::stopPolling(const QObject* holder)
{
    if (holders_.erase(holder) == 0) {
        return;
    }
    if (auto it = holderWatches_.find(holder); it != holderWatches_.end()) {
        disconnect(it->second);
        holderWatches_.erase(it);
    }
    if (holders_.empty()) {
        timer_.stop();
    } else if (!probeAnnounces_) {
        reschedule();
    }
}

void PermissionManager::stopAllPolling()
{
    for (auto& [holder, watch] : holderWatches_) {
        disconnect(watch);
    }
    holderWatches_.clear();
    holders_.clear();
    timer_.stop();
}

void PermissionManager::reschedule()
{
    // Needs at least one holder; both callers check for that first.
    int shortest = holders_.begin()->second;
    for (const auto& [holder, ms] : holders_) {
        shortest = std::min(shortest, ms);
    }
    // Starting a running timer begins its wait again, so it is left alone when the interval stays:
    // of holders at 1000 and 5000 ms, losing the second changes nothing, losing the first restarts
    // it at 5000.
    if (timer_.interval() != shortest || !timer_.isActive()) {
        timer_.start(shortest);
    }
}

void PermissionManager::poll()
{
    refreshStatus();
    if (probeAnnounces_) {
        timer_.stop();
    } else if (!holders_.empty()) {
        reschedule();
    }
}

} // namespace qm
