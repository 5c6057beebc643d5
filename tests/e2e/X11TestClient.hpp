#pragma once

// Helpers for end-to-end tests on the private test desktop: a second X client of our
// own (a separate Xlib connection, as another application would have), xdotool, and
// real applications started and ended by pid.

#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QProcess>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QTest>
#include <memory>
#include <optional>
#include <vector>

#include "Xlib.hpp"
#include "support/Patience.hpp"

namespace qm::e2e {

// Runs xdotool to completion; true when it exited with 0.
inline bool xdotool(const QStringList& arguments)
{
    return QProcess::execute(QStringLiteral("xdotool"), arguments) == 0;
}

// xdotool's arguments for a point of the screen.
inline QStringList screenPoint(QPoint p) { return {QString::number(p.x()), QString::number(p.y())}; }

// Moves the pointer to `p`.
inline bool movePointerTo(QPoint p) { return xdotool(QStringList{QStringLiteral("mousemove")} + screenPoint(p)); }

// Another X client: its own connection, error trap, key grabs and properties.
class OtherClient {
public:
    OtherClient() : display_(XOpenDisplay(nullptr))
    {
        // Windows come and go while a test walks the tree; a vanished one is no reason to
        // end the test process (Xlib's default handler exits).
        XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
    }
    ~OtherClient()
    {
        if (display_) {
            XCloseDisplay(display_);
        }
    }
    OtherClient(const OtherClient&) = delete;
    OtherClient& operator=(const OtherClient&) = delete;

    Display* display() const { return display_; }
    Window root() const { return DefaultRootWindow(display_); }

    KeyCode keycode(KeySym keysym) const { return XKeysymToKeycode(display_, keysym); }

    // XGrabKey with XSync and an error trap: the X error code, 0 on success.
    int grabKey(KeySym keysym, unsigned modifiers)
    {
        return trapped(
            [&] { XGrabKey(display_, keycode(keysym), modifiers, root(), False, GrabModeAsync, GrabModeAsync); });
    }
    // Probes without keeping the key: true when another client holds it. The server
    // serves no one else meanwhile, so a client taking the key just then never finds it
    // held by the probe (it would be refused and, told so, not try again).
    bool isHeldElsewhere(KeySym keysym, unsigned modifiers)
    {
        return trapped([&] {
                   withServerHeld([&] {
                       XGrabKey(display_, keycode(keysym), modifiers, root(), False, GrabModeAsync, GrabModeAsync);
                       // Gives back only a grab of this client's: one refused leaves the holder's alone.
                       XUngrabKey(display_, keycode(keysym), modifiers, root());
                   });
               })
            == BadAccess;
    }
    void ungrabKey(KeySym keysym, unsigned modifiers)
    {
        XUngrabKey(display_, keycode(keysym), modifiers, root());
        XSync(display_, False);
    }

    Atom atom(const char* name) const { return XInternAtom(display_, name, False); }

    std::optional<Window> activeWindow() const
    {
        const auto values = windowList(root(), "_NET_ACTIVE_WINDOW");
        if (values.empty() || values.front() == 0) {
            return std::nullopt;
        }
        return values.front();
    }

    std::vector<Window> windowList(Window window, const char* property) const
    {
        Atom type = 0;
        int format = 0;
        unsigned long count = 0;
        unsigned long after = 0;
        unsigned char* data = nullptr;
        std::vector<Window> out;
        if (XGetWindowProperty(display_, window, atom(property), 0, 1024, False, AnyPropertyType, &type, &format,
                               &count, &after, &data)
                == Success
            && data && format == 32) {
            const auto* longs = reinterpret_cast<const unsigned long*>(data);
            out.assign(longs, longs + count);
        }
        if (data) {
            XFree(data);
        }
        return out;
    }

    // A window's rectangle in root coordinates.
    QRect rootGeometry(Window window) const
    {
        Window rootReturn = 0;
        Window child = 0;
        int x = 0;
        int y = 0;
        unsigned w = 0;
        unsigned h = 0;
        unsigned border = 0;
        unsigned depth = 0;
        XGetGeometry(display_, window, &rootReturn, &x, &y, &w, &h, &border, &depth);
        int rx = 0;
        int ry = 0;
        XTranslateCoordinates(display_, window, rootReturn, 0, 0, &rx, &ry, &child);
        return QRect(rx, ry, static_cast<int>(w), static_cast<int>(h));
    }

    bool isViewable(Window window) const
    {
        XWindowAttributes attributes{};
        return trapped([&] { XGetWindowAttributes(display_, window, &attributes); }) == 0
            && attributes.map_state == IsViewable;
    }

    // Probes without keeping it: true when another client holds the keyboard (an active grab).
    bool isKeyboardHeldElsewhere() const
    {
        bool held = false;
        withServerHeld([&] {
            held = XGrabKeyboard(display_, root(), False, GrabModeAsync, GrabModeAsync, CurrentTime) != GrabSuccess;
            if (!held) {
                XUngrabKeyboard(display_, CurrentTime);
            }
        });
        return held;
    }

    bool isOverrideRedirect(Window window) const
    {
        XWindowAttributes attributes{};
        XGetWindowAttributes(display_, window, &attributes);
        return attributes.override_redirect;
    }

    // The child of the root that holds `window`: its window manager's frame, or itself.
    Window topLevelOf(Window window) const
    {
        for (;;) {
            Window root = 0;
            Window parent = 0;
            Window* children = nullptr;
            unsigned count = 0;
            if (!XQueryTree(display_, window, &root, &parent, &children, &count)) {
                return window;
            }
            if (children) {
                XFree(children);
            }
            if (parent == 0 || parent == root) {
                return window;
            }
            window = parent;
        }
    }
    // The root's children from the bottom of the stack to the top.
    std::vector<Window> stackingOrder() const
    {
        Window root = 0;
        Window parent = 0;
        Window* children = nullptr;
        unsigned count = 0;
        std::vector<Window> order;
        if (XQueryTree(display_, this->root(), &root, &parent, &children, &count) && children) {
            order.assign(children, children + count);
            XFree(children);
        }
        return order;
    }
    // What the user sees at `point` (root coordinates): the topmost viewable child of the
    // root there.
    std::optional<Window> topmostAt(QPoint point) const
    {
        const std::vector<Window> order = stackingOrder();
        for (auto it = order.rbegin(); it != order.rend(); ++it) {
            XWindowAttributes a;
            if (XGetWindowAttributes(display_, *it, &a) && a.map_state == IsViewable && a.c_class == InputOutput
                && QRect(a.x, a.y, a.width + 2 * a.border_width, a.height + 2 * a.border_width).contains(point)) {
                return *it;
            }
        }
        return std::nullopt;
    }

    // Where the pointer is, in root coordinates.
    QPoint pointerPosition() const
    {
        Window rootReturn = 0;
        Window child = 0;
        int rootX = 0;
        int rootY = 0;
        int winX = 0;
        int winY = 0;
        unsigned mask = 0;
        XQueryPointer(display_, root(), &rootReturn, &child, &rootX, &rootY, &winX, &winY, &mask);
        return QPoint(rootX, rootY);
    }

    // The window that has the input focus.
    Window focusWindow() const
    {
        Window focus = 0;
        int revert = 0;
        XGetInputFocus(display_, &focus, &revert);
        return focus;
    }

private:
    // Runs `requests` while the server serves this client alone, so that no other client
    // sees what they hold between them.
    template <typename F> void withServerHeld(F&& requests) const
    {
        XGrabServer(display_);
        requests();
        XUngrabServer(display_);
        XSync(display_, False);
    }

    template <typename F> int trapped(F&& request) const
    {
        static int lastError = 0;
        lastError = 0;
        XSync(display_, False);
        auto* previous = XSetErrorHandler([](Display*, XErrorEvent* e) {
            lastError = e->error_code;
            return 0;
        });
        request();
        XSync(display_, False);
        XSetErrorHandler(previous);
        return lastError;
    }

    Display* display_;
};

// A real application started for the test and ended by its pid when the test ends.
class StartedApplication {
public:
    explicit StartedApplication(const QString& program, const QStringList& arguments = {},
                                const QString& folder = {})
    {
        process_.setProgram(program);
        process_.setArguments(arguments);
        process_.setWorkingDirectory(folder);
        process_.start();
        process_.waitForStarted(5000);
    }
    ~StartedApplication()
    {
        if (process_.state() != QProcess::NotRunning) {
            process_.terminate();
            if (!process_.waitForFinished(3000)) {
                process_.kill();
                process_.waitForFinished(3000);
            }
        }
    }
    qint64 pid() const { return process_.processId(); }

    // The first client window whose _NET_WM_PID is ours, waiting up to the time-out.
    std::optional<Window> waitForWindow(const OtherClient& x, int timeoutMs = test::patienceMs) const
    {
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < timeoutMs) {
            for (Window w : x.windowList(x.root(), "_NET_CLIENT_LIST")) {
                const auto pids = x.windowList(w, "_NET_WM_PID");
                if (!pids.empty() && static_cast<qint64>(pids.front()) == pid()) {
                    return w;
                }
            }
            QTest::qWait(20);
        }
        return std::nullopt;
    }

    // For a client that gives no _NET_WM_PID: its managed window by WM_CLASS class.
    std::optional<Window> waitForWindowOfClass(const OtherClient& x, const QString& wmClass,
                                               int timeoutMs = test::patienceMs) const
    {
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < timeoutMs) {
            for (Window w : x.windowList(x.root(), "_NET_CLIENT_LIST")) {
                XClassHint hint{};
                if (!XGetClassHint(x.display(), w, &hint))
                    continue;
                const bool match = hint.res_class && QString::fromLocal8Bit(hint.res_class) == wmClass;
                if (hint.res_name)
                    XFree(hint.res_name);
                if (hint.res_class)
                    XFree(hint.res_class);
                if (match)
                    return w;
            }
            QTest::qWait(20);
        }
        return std::nullopt;
    }

private:
    QProcess process_;
};

// A digest of what a part of a window shows now (the whole window without `part`).
inline QByteArray shownIn(const OtherClient& x, Window window, QRect part = {})
{
    if (part.isNull())
        part = QRect(QPoint(), x.rootGeometry(window).size());
    XImage* image = XGetImage(x.display(), window, part.x(), part.y(), static_cast<unsigned>(part.width()),
                              static_cast<unsigned>(part.height()), AllPlanes, ZPixmap);
    if (!image)
        return {};
    const QByteArray digest = QCryptographicHash::hash(
        QByteArrayView(image->data, qsizetype(image->bytes_per_line) * image->height), QCryptographicHash::Sha1);
    XDestroyImage(image);
    return digest;
}

} // namespace qm::e2e
