#pragma once

#include "platform/x11/UnansweredPress.hpp"
#include "platform/x11/X11Connection.hpp"
#include "platform/x11/X11RawEventConnection.hpp"

#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

namespace qm {

// The keyboard is never kept frozen by a grab of ours for long because the main thread is
// busy or stuck. Our hot keys freeze it at their press, and a hold of keys keeps it frozen
// for the window a hot key brings up; both wait on the main thread to let it go. A thread
// of its own sees every key press (XInput 2 raw events, on a connection of its own) and
// every change of our keyboard grab. When the main thread has not answered within the
// limit since a press, or a hold outlives the limit, it lets the keyboard go on Qt's
// connection (the one the grabs are ours on; libxcb serialises requests across threads):
// the keys held back go on, and a hold on the root ends, so that they reach the focused
// window as if never held.
class X11KeyboardThaw {
public:
    enum class Grab {
        none,         // no frozen grab of ours (none at all, or one that lets keys through)
        holdOnRoot,   // keys held back on the root, for a window of ours to come
        holdOnWindow, // keys held back on a window of ours that holds the keyboard
    };

    // nullptr without XInput 2.1 (no raw events whatever the grabs).
    static std::unique_ptr<X11KeyboardThaw> start(const x11::Connection& qt, std::chrono::milliseconds limit);
    ~X11KeyboardThaw();
    X11KeyboardThaw(const X11KeyboardThaw&) = delete;
    X11KeyboardThaw& operator=(const X11KeyboardThaw&) = delete;

    // Every request on Qt's connection that changes our keyboard grab is sent within
    // `send`, so that the thread never acts on a grab already replaced. Until grabbed()
    // tells what it became (nullopt: the request failed, the grab is as it was), nothing
    // is thawed.
    void changeGrab(const std::function<void()>& send);
    void grabbed(std::optional<Grab> now);

private:
    X11KeyboardThaw(xcb_connection_t* qt, std::unique_ptr<X11RawEventConnection> presses, int wakeRead,
                    int wakeWrite, std::chrono::milliseconds limit);
    void run();
    void readPresses();
    void thaw(); // with mutex_ held
    void wake();

    using Clock = UnansweredPress::Clock;
    xcb_connection_t* qt_;
    std::unique_ptr<X11RawEventConnection> presses_;
    int wakeRead_;
    int wakeWrite_;
    std::chrono::milliseconds limit_;

    std::mutex mutex_; // guards what follows and orders the grab requests of both threads
    Grab grab_ = Grab::none;
    bool changing_ = false;
    std::optional<Clock::time_point> holdSince_;
    bool stopping_ = false;

    // The thread's own: when a press the main thread has not run after stops counting.
    UnansweredPress unanswered_;
    std::thread thread_;
};

} // namespace qm
