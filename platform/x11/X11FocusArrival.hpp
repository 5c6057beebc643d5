#pragma once

#include <QAbstractNativeEventFilter>
#include <functional>

class QWidget;

namespace qm {

// The server giving the input focus to a top-level window of ours, seen as it happens
// (Qt's own activation may come before the focus does, or not at all). Installed while
// it lives.
//
// It also activates the window where Qt would not: Qt keeps a window it has just hidden
// as its focus window for a moment, in case the focus comes straight back; when that
// window is shown and focused again within that moment, Qt sees no change and never
// activates it, so its widgets stay inactive.
class X11FocusArrival final : private QAbstractNativeEventFilter {
public:
    explicit X11FocusArrival(std::function<void(QWidget*)> arrived);
    ~X11FocusArrival() override;
    X11FocusArrival(const X11FocusArrival&) = delete;
    X11FocusArrival& operator=(const X11FocusArrival&) = delete;

private:
    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

    std::function<void(QWidget*)> arrived_;
};

} // namespace qm
