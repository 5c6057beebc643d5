#pragma once

// Keys typed the moment a window of ours maps after its hot key, as a quick typist's
// keyboard sends them: a client of its own on a thread of its own presses the hot key,
// watches the window's map notification and types at once, whatever the program's event
// loop is doing. Beside it, the user's application behind the panel, which logs every
// key it receives: a terminal (xterm running cat) or a Tk text.

#include "app/App/FloatingPanelController.hpp"
#include "e2e/DesktopTools.hpp"
#include "e2e/X11TestClient.hpp"
#include "support/Patience.hpp"
#include "support/WaitUntil.hpp"

#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QPointer>
#include <QLineEdit>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>
#include <atomic>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

#include "Xlib.hpp"
#include <X11/extensions/XTest.h>

namespace qm::e2e {

class MapTyper {
public:
    MapTyper() : display_(XOpenDisplay(nullptr)) { }
    ~MapTyper()
    {
        if (thread_.joinable())
            thread_.join();
        if (display_)
            XCloseDisplay(display_);
    }
    MapTyper(const MapTyper&) = delete;
    MapTyper& operator=(const MapTyper&) = delete;

    // Presses and lets go of `chord` (keysyms, modifiers first), and the moment `window`
    // maps (without one, at once) types `text` (Latin-1, Shift added where the layout
    // needs it) with nothing between the keys. Returns at once; done() tells when the
    // keys have been sent.
    void start(std::vector<KeySym> chord, std::optional<Window> window, QString text)
    {
        if (thread_.joinable())
            thread_.join();
        done_ = false;
        mapped_ = false;
        thread_ = std::thread([this, chord = std::move(chord), window, text = std::move(text)] {
            if (window)
                XSelectInput(display_, *window, StructureNotifyMask);
            XSync(display_, False);
            press(chord);
            XFlush(display_);
            mapped_ = !window || awaitMap(*window);
            if (mapped_)
                type(text);
            if (window)
                XSelectInput(display_, *window, NoEventMask);
            XSync(display_, False);
            done_ = true;
        });
    }
    bool done() const { return done_; }
    bool sawMap() const { return mapped_; }

    // Types `text` into whatever has the keyboard now, from this thread.
    void typeNow(const QString& text)
    {
        if (thread_.joinable())
            thread_.join();
        type(text);
    }

private:
    void press(const std::vector<KeySym>& chord)
    {
        for (KeySym key : chord)
            XTestFakeKeyEvent(display_, XKeysymToKeycode(display_, key), True, CurrentTime);
        for (auto it = chord.rbegin(); it != chord.rend(); ++it)
            XTestFakeKeyEvent(display_, XKeysymToKeycode(display_, *it), False, CurrentTime);
    }

    void type(const QString& text)
    {
        const KeyCode shift = XKeysymToKeycode(display_, XK_Shift_L);
        for (QChar c : text) {
            const auto keysym = static_cast<KeySym>(c.unicode());
            const KeyCode code = XKeysymToKeycode(display_, keysym);
            const bool shifted = XkbKeycodeToKeysym(display_, code, 0, 0) != keysym;
            if (shifted)
                XTestFakeKeyEvent(display_, shift, True, CurrentTime);
            XTestFakeKeyEvent(display_, code, True, CurrentTime);
            XTestFakeKeyEvent(display_, code, False, CurrentTime);
            if (shifted)
                XTestFakeKeyEvent(display_, shift, False, CurrentTime);
        }
        XSync(display_, False);
    }

    bool awaitMap(Window window)
    {
        const int fd = ConnectionNumber(display_);
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < test::patienceMs) {
            while (XPending(display_)) {
                XEvent event;
                XNextEvent(display_, &event);
                if (event.type == MapNotify && event.xmap.window == window)
                    return true;
            }
            fd_set read;
            FD_ZERO(&read);
            FD_SET(fd, &read);
            timeval wait{0, 50000};
            select(fd + 1, &read, nullptr, nullptr, &wait);
        }
        return false;
    }

    Display* display_;
    std::thread thread_;
    std::atomic<bool> done_{false};
    std::atomic<bool> mapped_{false};
};

// Where the keys go that do not reach the panel: the window with the keyboard focus.
class KeysBehind {
public:
    virtual ~KeysBehind() = default;
    // Every key it has received so far, as text.
    virtual QString received() = 0;
    // Whether it has the keyboard focus (a panel that took it has given it back).
    virtual bool hasFocus() = 0;
};

// The user's application with the keyboard focus, which logs each key it receives.
class KeyLoggingApplication final : public KeysBehind {
public:
    enum class Kind {
        terminal,
        tkText
    };

    KeyLoggingApplication(const OtherClient& x, Kind kind) : x_(x)
    {
        if (kind == Kind::terminal) {
            log_ = folder_.filePath(QStringLiteral("received"));
            QFile(log_).open(QIODevice::WriteOnly);
            process_.start(QStringLiteral("xterm"),
                           {QStringLiteral("-geometry"), QStringLiteral("80x20+40+40"), QStringLiteral("-e"),
                            QStringLiteral("/bin/sh"), QStringLiteral("-c"),
                            QStringLiteral("stty -icanon -echo; exec cat > \"$0\""), log_});
        } else {
            process_.start(QStringLiteral("wish"));
            // Tk sets the focus itself once the text shows, which may be well after the
            // window manager focused it: it says when it has, lest a later request of its
            // own take the focus from a panel of ours.
            process_.write("wm title . keys-behind\n"
                           "wm geometry . +40+40\n"
                           "text .t -width 60 -height 12\n"
                           "pack .t\n"
                           "bind .t <KeyPress> {puts -nonewline %A; flush stdout}\n"
                           "tkwait visibility .t\n"
                           "focus -force .t\n"
                           "update\n"
                           "puts stderr focused; flush stderr\n");
        }
        process_.waitForStarted(5000);
        if (kind == Kind::tkText) {
            QByteArray said;
            test::waitUntil([&] {
                said += process_.readAllStandardError();
                return said.contains("focused");
            });
        }
        window_ = awaitWindow(x);
        focused_ = window_ && test::waitUntil([&] { return hasFocus(); });
    }
    ~KeyLoggingApplication() override
    {
        process_.kill();
        process_.waitForFinished(3000);
    }

    // Up, and has the focus.
    bool isReady() const { return focused_; }
    // Where a terminal writes the keys it receives.
    const QString& logFile() const { return log_; }
    QString received() override
    {
        if (log_.isEmpty()) {
            stdout_ += QString::fromUtf8(process_.readAllStandardOutput());
            return stdout_;
        }
        return QString::fromUtf8(readFile(log_));
    }
    bool hasFocus() override { return window_ && x_.activeWindow() == window_; }

private:
    // Its managed window: by _NET_WM_PID, or by the title Tk is given (it sets no pid).
    std::optional<Window> awaitWindow(const OtherClient& x)
    {
        std::optional<Window> found;
        test::waitUntil([&] {
            for (Window w : x.windowList(x.root(), "_NET_CLIENT_LIST")) {
                const auto pids = x.windowList(w, "_NET_WM_PID");
                char* name = nullptr;
                const bool titled = XFetchName(x.display(), w, &name) && name && std::strcmp(name, title) == 0;
                if (name)
                    XFree(name);
                if (titled || (!pids.empty() && static_cast<qint64>(pids.front()) == process_.processId()))
                    found = w;
            }
            return found.has_value();
        });
        return found;
    }

    static constexpr const char* title = "keys-behind";
    const OtherClient& x_;
    QTemporaryDir folder_;
    QString log_;
    QString stdout_;
    QProcess process_;
    std::optional<Window> window_;
    bool focused_ = false;
};

// Whether `event` is a key press reaching `window` where Qt delivers it first: the
// window's focus widget, or the window itself (the press may go on to the parents).
inline bool firstDeliveryOfKey(QWidget* window, QObject* watched, QEvent* event)
{
#pragma push_macro("KeyPress")
#undef KeyPress
    const bool key = event->type() == QEvent::KeyPress;
#pragma pop_macro("KeyPress")
    return key && window && watched == (window->focusWidget() ? window->focusWidget() : window);
}

// A window of ours with the keyboard focus (the Settings window), which logs each key
// delivered to it.
class OwnWindowKeyLog final : public QObject, public KeysBehind {
public:
    explicit OwnWindowKeyLog(QWidget* window) : window_(window) { QCoreApplication::instance()->installEventFilter(this); }
    ~OwnWindowKeyLog() override { QCoreApplication::instance()->removeEventFilter(this); }
    QString received() override { return received_; }
    bool hasFocus() override { return window_ && window_->isActiveWindow(); }
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (firstDeliveryOfKey(window_, watched, event))
            received_ += static_cast<QKeyEvent*>(event)->text();
        return false;
    }

private:
    QPointer<QWidget> window_;
    QString received_;
};

// The keys a panel without a search field (a launcher, an overlay, a note) has received
// since it last showed, as text.
class PanelKeyLog final : public QObject {
public:
    explicit PanelKeyLog(FloatingPanelController& panel) : panel_(panel)
    {
        QCoreApplication::instance()->installEventFilter(this);
    }
    ~PanelKeyLog() override { QCoreApplication::instance()->removeEventFilter(this); }
    PanelKeyLog(const PanelKeyLog&) = delete;
    PanelKeyLog& operator=(const PanelKeyLog&) = delete;
    const QString& received() const { return received_; }
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        QWidget* window = panel_.panel();
        if (window && watched == window && event->type() == QEvent::Show)
            received_.clear();
        else if (firstDeliveryOfKey(window, watched, event))
            received_ += static_cast<QKeyEvent*>(event)->text();
        return false;
    }

private:
    FloatingPanelController& panel_;
    QString received_;
};

// What the search field of a panel holds.
inline QString typedInto(FloatingPanelController& panel)
{
    auto* field = panel.panel() ? qobject_cast<QLineEdit*>(panel.panel()->focusWidget()) : nullptr;
    return field ? field->text() : QString();
}

// Rounds of the panel's hot key and `text` typed the moment the panel maps, over
// `behind`; what went wrong, a line a round, none when every key of every round reached
// the panel in order (as `read` tells what it has of them; by default its search field)
// and none the application behind.
inline QStringList typeAtPanelMap(FloatingPanelController& panel, const std::vector<KeySym>& hotkey,
                                  KeysBehind& behind, int rounds, const QString& text,
                                  std::function<QString()> read = {})
{
    if (!read)
        read = [&panel] { return typedInto(panel); };
    OtherClient x;
    MapTyper typer;
    QStringList faults;
    if (!panel.panel())
        panel.prepare(QSizeF(200, 100));
    const auto window = static_cast<Window>(panel.panel()->winId());
    const QString sentinel = QStringLiteral("=");
    for (int round = 0; round < rounds; ++round) {
        const qsizetype behindBefore = behind.received().size();
        const auto sinceRound = [&] { return behind.received().mid(behindBefore); };
        typer.start(hotkey, window, text);
        const bool arrived = test::waitUntil([&] {
            return typer.done() && (read().endsWith(text.back()) || sinceRound().contains(text.back()));
        });
        const QString got = read();
        panel.dismiss();
        const bool gone = test::waitUntil([&] { return !panel.isVisible() && !x.isViewable(window); });
        if (!typer.sawMap() || !arrived || !gone) {
            faults << QStringLiteral("round %1: the panel %2")
                          .arg(round)
                          .arg(!typer.sawMap() ? QStringLiteral("did not map")
                                   : !arrived  ? QStringLiteral("read \"%1\" and no last key came").arg(got)
                                               : QStringLiteral("did not go"));
            break;
        }
        // A panel with a focus of its own gives it back through the window manager.
        if (!test::waitUntil([&] { return behind.hasFocus(); })) {
            faults << QStringLiteral("round %1: the focus did not come back to the application behind").arg(round);
            break;
        }
        // The application behind has every key sent before the sentinel once it has that.
        typer.typeNow(sentinel);
        if (!test::waitUntil([&] { return sinceRound().endsWith(sentinel); })) {
            faults << QStringLiteral("round %1: the application behind does not answer").arg(round);
            break;
        }
        const QString wentBehind = sinceRound().chopped(sentinel.size());
        if (got != text || !wentBehind.isEmpty())
            faults << QStringLiteral("round %1: the panel read \"%2\", behind \"%3\"").arg(round).arg(got, wentBehind);
    }
    return faults;
}

} // namespace qm::e2e
