#pragma once

#include "platform/PermissionProbe.hpp"

#include <QAbstractNativeEventFilter>
#include <QObject>
#include <cstdint>
#include <optional>

namespace qm {

// XTEST and a readable root window stay as they are for the life of the X server; only
// the window manager comes and goes. Its changes are heard, not polled: the root
// window's _NET_SUPPORTING_WM_CHECK and the destruction of the check window it names.
class X11PermissionProbe final : public QObject, public PermissionProbe, public QAbstractNativeEventFilter {
    Q_OBJECT
public:
    ~X11PermissionProbe() override;

    PermissionStatus accessibility() const override;
    PermissionStatus screenRecording() const override;
    bool watchForChanges(std::function<void()> mayHaveChanged) override;

    // What both lack when this is no X11 session; none for an X11 session.
    static std::optional<PermissionStatus> sessionProblem();

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

private:
    // Listens for the destruction of the window manager's check window.
    void followCheckWindow();

    std::function<void()> mayHaveChanged_;
    bool filtering_ = false;
    std::uint32_t checkWindow_ = 0;
};

} // namespace qm
