#pragma once

#include "platform/PermissionProbe.hpp"

#include <QObject>
#include <QPointer>
#include <QTimer>
#include <functional>
#include <map>

namespace qm {

enum class PermissionKind {
    accessibility,
    screenRecording
};

// The two grants the program needs (on Linux: what the X11 session allows), re-read on
// request and, while a permission page is on screen, whenever the desktop says they may
// have changed (or periodically where it cannot say). Main thread only.
class PermissionManager final : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool isAccessibilityGranted READ isAccessibilityGranted NOTIFY isAccessibilityGrantedChanged)
    Q_PROPERTY(bool isScreenRecordingGranted READ isScreenRecordingGranted NOTIFY isScreenRecordingGrantedChanged)
public:
    // Shows what is missing on this desktop; the shell installs one that speaks the UI
    // language (PermissionExplanationBox).
    using ExplanationPresenter = std::function<void(PermissionKind, const PermissionStatus&)>;

    // `probe` must outlive the manager. Reads the real state at once.
    explicit PermissionManager(PermissionProbe& probe, QObject* parent = nullptr);
    ~PermissionManager() override;

    bool isAccessibilityGranted() const { return accessibility_.granted; }
    bool isScreenRecordingGranted() const { return screenRecording_.granted; }
    // With the reason when not granted.
    const PermissionStatus& accessibilityStatus() const { return accessibility_; }
    const PermissionStatus& screenRecordingStatus() const { return screenRecording_; }

    // Accessibility first, then Screen Recording; shows nothing.
    void refreshStatus();
    // Nothing to prompt for on X11: refreshes.
    void requestAccessibilityPrompt();
    // Asks the desktop whether the screen can be read and returns that answer; the
    // granted flag is then refreshed by its own check.
    bool requestScreenRecordingPrompt();
    void openAccessibilitySettings();
    void openScreenRecordingSettings();
    void setExplanationPresenter(ExplanationPresenter presenter) { presenter_ = std::move(presenter); }

    // Polling is shared: every screen that shows permissions holds it with itself as the
    // holder, and it runs while any holder remains, at the shortest interval asked for.
    // A holder that is destroyed lets go by itself. Starting again for the same holder
    // only changes its interval. The first refresh comes at once. Where the probe
    // announces changes, no timer runs after that: each announcement is a refresh.
    void startPolling(double intervalSeconds, const QObject* holder = nullptr);
    void stopPolling(const QObject* holder = nullptr);
    // Ends polling for every holder (application termination).
    void stopAllPolling();
    bool isPolling() const { return timer_.isActive() || (probeAnnounces_ && !holders_.empty()); }
    bool isTimerRunning() const { return timer_.isActive(); }
    int pollingHolderCount() const { return static_cast<int>(holders_.size()); }

signals:
    void isAccessibilityGrantedChanged(bool granted);
    void isScreenRecordingGrantedChanged(bool granted);

private:
    void setAccessibility(PermissionStatus status);
    void setScreenRecording(PermissionStatus status);
    void reschedule();
    void poll();

    PermissionProbe& probe_;
    bool probeAnnounces_ = false;
    PermissionStatus accessibility_;
    PermissionStatus screenRecording_;
    ExplanationPresenter presenter_;
    QTimer timer_;
    std::map<const QObject*, int> holders_; // holder -> interval in ms
    std::map<const QObject*, QMetaObject::Connection> holderWatches_;
};

} // namespace qm
