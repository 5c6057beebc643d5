#pragma once

#include <QAbstractNativeEventFilter>

namespace qm {

// Activates a window of ours that the server gives the focus when Qt would not. Qt keeps
// a window it has just hidden as its focus window for a moment, in case the focus comes
// straight back; when that window is shown and focused again within that moment, Qt sees
// no change and never activates it, so its widgets stay inactive and a panel waiting for
// the focus waits on. Installed while it lives.
class X11ActivationRepair final : private QAbstractNativeEventFilter {
public:
    X11ActivationRepair();
    ~X11ActivationRepair() override;
    X11ActivationRepair(const X11ActivationRepair&) = delete;
    X11ActivationRepair& operator=(const X11ActivationRepair&) = delete;

private:
    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;
};

} // namespace qm
