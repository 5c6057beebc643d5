// A hot key freezes the keyboard at its press, and the keys typed next are held back for
// what its handler brings up. A main thread that is busy (or stuck) at the press, or in
// the handler, must not keep the keyboard from the user: past the limit the keys go on
// to the application that has the focus, while the main thread is still held.

#include "app/App/HotkeyManager.hpp"
#include "platform/x11/X11HotkeyService.hpp"
#include "platform/x11/X11PanelWindowing.hpp"
#include "support/Patience.hpp"

#include <QDeadlineTimer>
#include <QTimer>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/inotify.h>
#include <unistd.h>

// Last: Xlib's macros must not reach the headers above.
#include "e2e/KeysAtMap.hpp"

namespace qm::e2e {
namespace {

// Holds this thread, running no event, until `done` holds, looking again each time
// `file` is written; false when the patience runs out first.
bool holdThreadUntilWritten(const QString& file, const std::function<bool()>& done)
{
    const int watch = inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
    inotify_add_watch(watch, file.toLocal8Bit().constData(), IN_MODIFY);
    QDeadlineTimer deadline(test::patienceMs);
    bool held = done();
    while (!held && !deadline.hasExpired()) {
        pollfd ready{watch, POLLIN, 0};
        poll(&ready, 1, static_cast<int>(deadline.remainingTime()));
        char events[4096];
        while (read(watch, events, sizeof events) > 0) { }
        held = done();
    }
    close(watch);
    return held;
}

TEST(KeysWhileBusy, KeysAfterAHotkeyReachTheFocusedWindowWhileTheMainThreadIsHeld)
{
    X11PanelWindowing windowing;
    X11HotkeyService service;
    HotkeyManager manager(service);
    manager.setPanelWindowing(&windowing);
    OtherClient x;
    KeyLoggingApplication behind(x, KeyLoggingApplication::Kind::terminal);
    ASSERT_TRUE(behind.isReady());
    const QString text = QStringLiteral("Kz7-q");
    MapTyper typer;
    std::function<void()> handler;
    int runs = 0;
    ASSERT_FALSE(manager.registerHotkey("module.keepawake", QStringLiteral("⌃⌥K"), [&] {
        ++runs;
        handler();
    }));

    struct Row {
        const char* when;
        bool inHandler; // held while the hot key's handler runs, else from before its press
    };
    const Row rows[] = {{"busy at the press", false}, {"busy in the handler", true}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.when);
        const qsizetype before = behind.received().size();
        const auto arrived = [&] { return behind.received().mid(before) == text; };
        const int runsBefore = runs;
        bool reached = false;
        const auto holdMainThread = [&] { reached = holdThreadUntilWritten(behind.logFile(), arrived); };
        handler = row.inHandler ? std::function<void()>(holdMainThread) : [] { };
        if (row.inHandler) {
            typer.start({XK_Control_L, XK_Alt_L, XK_k}, std::nullopt, text);
        } else {
            // The press and the keys come while this event holds the main thread.
            QTimer::singleShot(0, [&] {
                typer.start({XK_Control_L, XK_Alt_L, XK_k}, std::nullopt, text);
                holdMainThread();
            });
        }
        ASSERT_TRUE(test::waitUntil([&] { return runs > runsBefore; })) << "the hot key runs its handler";
        EXPECT_TRUE(reached) << "while the main thread was held, the application behind received \""
                             << behind.received().mid(before).toStdString() << "\"";
        ASSERT_TRUE(test::waitUntil([&] { return typer.done() && !windowing.isHoldingKeys(); }));
    }
}

} // namespace
} // namespace qm::e2e
