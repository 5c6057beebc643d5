#pragma once

#include "platform/PanelWindowing.hpp"

#include <QPointer>
#include <QTimer>
#include <QWidget>

namespace qm {

class FakePanelWindowing final : public PanelWindowing {
    Q_OBJECT
public:
    using PanelWindowing::PanelWindowing;

    bool isCompositing() const override { return compositing_; }
    bool grabKeyboard(QWidget* window) override
    {
        ++grabAttempts_;
        if (refuseGrab_ || !window) {
            return false;
        }
        grabbed_ = window;
        if (isHoldingKeys()) {
            heldKeysTaken();
        }
        return true;
    }
    void releaseKeyboard(QWidget* window) override
    {
        if (grabbed_ == window) {
            grabbed_ = nullptr;
        }
    }
    QWidget* keyboardGrabWindow() const override { return grabbed_; }
    // Until a test says where the focus is, Qt's word is taken for it.
    bool hasInputFocus(QWidget* window) const override
    {
        return focusTold_ ? window && window == focused_ : PanelWindowing::hasInputFocus(window);
    }
    // The window manager gives `window` the input focus (nullptr: to an application of
    // someone else's).
    void giveInputFocus(QWidget* window)
    {
        focusTold_ = true;
        focused_ = window;
        if (window) {
            emit inputFocusArrived(window);
        }
    }
    bool grabPointer(QWidget* window) override
    {
        if (refusePointerGrab_ || !window) {
            return false;
        }
        pointerGrabbed_ = window;
        return true;
    }
    void releasePointer(QWidget* window) override
    {
        if (pointerGrabbed_ == window) {
            pointerGrabbed_ = nullptr;
        }
    }
    QWidget* pointerGrabWindow() const { return pointerGrabbed_; }
    void setRefusePointerGrab(bool refuse) { refusePointerGrab_ = refuse; }
    void showOnAllDesktops(QWidget* window) override { onAllDesktops_.append(window); }
    bool isOnAllDesktops(QWidget* window) const { return onAllDesktops_.contains(window); }
    void keepOutOfTaskbar(QWidget* window) override { outOfTaskbar_.append(window); }
    bool isOutOfTaskbar(QWidget* window) const { return outOfTaskbar_.contains(window); }
    Qt::KeyboardModifiers heldModifiers() const override { return held_; }
    void watchPlacement(QWidget* window, std::function<void(QRect)> placed) override
    {
        placementWatches_.append({window, std::move(placed)});
    }

    void setCompositing(bool on) { compositing_ = on; }
    void setRefuseGrab(bool refuse) { refuseGrab_ = refuse; }
    void setHeldModifiers(Qt::KeyboardModifiers held) { held_ = held; }
    int grabAttempts() const { return grabAttempts_; }
    // How many times keys held back went on to where they were going (no window of ours took them).
    int heldKeysLetGo() const { return heldKeysLetGo_; }
    // The window manager puts `window` at `frame` (a drag, a move of its own) and says so.
    void placeByWindowManager(QWidget* window, QRect frame)
    {
        window->setGeometry(frame);
        for (const auto& [watched, placed] : placementWatches_) {
            if (watched == window) {
                placed(frame);
            }
        }
    }
    // A mouse press somewhere on the desktop; only heard while watching.
    void pressPointer()
    {
        if (isWatchingPointerPresses()) {
            emit pointerPressed();
        }
    }
    // The same, heard on a later turn of the event loop unless read before.
    void pressPointerUnread()
    {
        if (isWatchingPointerPresses()) {
            ++unread_;
            QTimer::singleShot(0, this, [this] { readPendingPointerPresses(); });
        }
    }
    void readPendingPointerPresses() override
    {
        for (; unread_ > 0; --unread_) {
            emit pointerPressed();
        }
    }

protected:
    void setWatchingPointerPresses(bool) override { }
    // Another client holding the keyboard holds its keys too.
    bool startHoldingKeys() override { return !refuseGrab_; }
    void letHeldKeysGo() override { ++heldKeysLetGo_; }

private:
    bool focusTold_ = false;
    QPointer<QWidget> focused_;
    bool compositing_ = true;
    bool refuseGrab_ = false;
    bool refusePointerGrab_ = false;
    int unread_ = 0;
    Qt::KeyboardModifiers held_ = Qt::NoModifier;
    int grabAttempts_ = 0;
    int heldKeysLetGo_ = 0;
    QPointer<QWidget> grabbed_;
    QPointer<QWidget> pointerGrabbed_;
    QList<QPointer<QWidget>> onAllDesktops_;
    QList<QPointer<QWidget>> outOfTaskbar_;
    QList<std::pair<QPointer<QWidget>, std::function<void(QRect)>>> placementWatches_;
};

} // namespace qm
