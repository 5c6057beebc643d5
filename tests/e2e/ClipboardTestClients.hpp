#pragma once

// Two small programs for the clipboard's end-to-end tests, run as separate processes by
// the test binary itself ("--clip-source <mode>", "--target-window <class> <file>"):
//  - a clipboard owner that offers several formats at once, the way password managers and
//    image editors do, or that never answers (a hung application);
//  - a target window: a Qt text field with a chosen WM_CLASS that writes its text to a
//    file on every change, into which pastes land.

#include <QApplication>
#include <QBuffer>
#include <QCoreApplication>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QProcess>
#include <QSaveFile>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Xlib.hpp"
#include <sys/select.h>

namespace qm::e2e {

inline volatile std::sig_atomic_t clipSourceStop = 0;

// The PNG the "image-text" source offers: 64 x 48, red.
inline QByteArray clipSourcePng()
{
    QImage image(64, 48, QImage::Format_RGB32);
    image.fill(Qt::red);
    // Fixed, or it follows the screen's resolution, which a process without one lacks.
    image.setDotsPerMeterX(2835);
    image.setDotsPerMeterY(2835);
    QByteArray png;
    QBuffer buffer(&png);
    image.save(&buffer, "PNG");
    return png;
}

// Modes: "secret" (text with x-kde-passwordManagerHint = secret), "secret-capitals" (the
// hint reads SECRET), "secret-unreadable" (the hint is offered but its conversion refused),
// "transient" (text with org.nspasteboard.TransientType), "image-text" (image/png with a
// caption), "hung" (owns the clipboard and never answers). Prints "ready" once it owns
// the clipboard.
inline int runClipSource(const char* mode)
{
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        return 2;
    }
    std::signal(SIGTERM, [](int) { clipSourceStop = 1; });
    const Window window = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0);
    auto atom = [&](const char* name) { return XInternAtom(display, name, False); };
    const Atom clipboard = atom("CLIPBOARD");
    const Atom targets = atom("TARGETS");
    const bool hung = std::strcmp(mode, "hung") == 0;
    std::map<Atom, std::pair<Atom, std::string>> offered; // target -> (type, bytes)
    std::vector<Atom> refused;                            // listed in TARGETS, never given
    const Atom utf8 = atom("UTF8_STRING");
    const Atom hint = atom("x-kde-passwordManagerHint");
    if (std::strcmp(mode, "secret") == 0) {
        offered[utf8] = {utf8, "hunter2"};
        offered[hint] = {XA_STRING, "secret"};
    } else if (std::strcmp(mode, "secret-capitals") == 0) {
        offered[utf8] = {utf8, "hunter3"};
        offered[hint] = {XA_STRING, "SECRET"};
    } else if (std::strcmp(mode, "secret-unreadable") == 0) {
        offered[utf8] = {utf8, "hunter4"};
        refused.push_back(hint);
    } else if (std::strcmp(mode, "transient") == 0) {
        offered[utf8] = {utf8, "a transient note"};
        offered[atom("org.nspasteboard.TransientType")] = {XA_STRING, ""};
    } else if (std::strcmp(mode, "image-text") == 0) {
        const QByteArray png = clipSourcePng();
        offered[atom("image/png")] = {atom("image/png"), png.toStdString()};
        offered[utf8] = {utf8, "caption"};
    } else if (!hung) {
        return 2;
    }
    XSetSelectionOwner(display, clipboard, window, CurrentTime);
    if (XGetSelectionOwner(display, clipboard) != window) {
        return 3;
    }
    std::printf("ready\n");
    std::fflush(stdout);
    const int fd = ConnectionNumber(display);
    while (!clipSourceStop) {
        while (XPending(display)) {
            XEvent event;
            XNextEvent(display, &event);
            if (event.type == SelectionClear) {
                clipSourceStop = 1;
            }
            if (event.type != SelectionRequest || hung) {
                continue;
            }
            const XSelectionRequestEvent& request = event.xselectionrequest;
            XSelectionEvent reply{};
            reply.type = SelectionNotify;
            reply.requestor = request.requestor;
            reply.selection = request.selection;
            reply.target = request.target;
            reply.time = request.time;
            reply.property = request.property;
            if (request.target == targets) {
                std::vector<long> list{static_cast<long>(targets)};
                for (const auto& entry : offered) {
                    list.push_back(static_cast<long>(entry.first));
                }
                for (const Atom target : refused) {
                    list.push_back(static_cast<long>(target));
                }
                XChangeProperty(display, request.requestor, request.property, XA_ATOM, 32, PropModeReplace,
                                reinterpret_cast<const unsigned char*>(list.data()), static_cast<int>(list.size()));
            } else if (const auto it = offered.find(request.target); it != offered.end()) {
                const std::string& bytes = it->second.second;
                XChangeProperty(display, request.requestor, request.property, it->second.first, 8, PropModeReplace,
                                reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<int>(bytes.size()));
            } else {
                reply.property = None;
            }
            XSendEvent(display, request.requestor, False, 0, reinterpret_cast<XEvent*>(&reply));
            XFlush(display);
            if (char* name = XGetAtomName(display, request.target)) {
                std::printf("answered %s\n", name);
                std::fflush(stdout);
                XFree(name);
            }
        }
        fd_set read;
        FD_ZERO(&read);
        FD_SET(fd, &read);
        timeval tick{0, 50000};
        select(fd + 1, &read, nullptr, nullptr, &tick);
    }
    XCloseDisplay(display);
    return 0;
}

// A text field in a window of class `wmClass`; its text goes to `file` on every change.
inline int runTargetWindow(int argc, char** argv, const char* wmClass, const char* file)
{
    QApplication app(argc, argv);
    QWidget window;
    auto* field = new QLineEdit(&window);
    auto* layout = new QVBoxLayout(&window);
    layout->addWidget(field);
    window.resize(420, 120);
    window.setWindowTitle(QString::fromLatin1(wmClass));
    const QString path = QString::fromLocal8Bit(file);
    QObject::connect(field, &QLineEdit::textChanged, [path](const QString& text) {
        QSaveFile out(path);
        if (out.open(QIODevice::WriteOnly)) {
            out.write(text.toUtf8());
            out.commit();
        }
    });
    // WM_CLASS set on the native window before it is mapped, as the window manager reads it.
    window.winId();
    if (auto* x11 = app.nativeInterface<QNativeInterface::QX11Application>()) {
        std::string instance(wmClass);
        for (char& ch : instance) {
            ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
        }
        const std::string value = instance + '\0' + wmClass + '\0';
        XChangeProperty(x11->display(), static_cast<Window>(window.winId()), XA_WM_CLASS, XA_STRING, 8, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(value.data()), static_cast<int>(value.size()));
        XFlush(x11->display());
    }
    window.show();
    field->setFocus();
    return QApplication::exec();
}

} // namespace qm::e2e

namespace qm::e2e {

// A clip source in its own process, owning the clipboard until it ends.
class ClipSource {
public:
    explicit ClipSource(const QString& mode)
    {
        process_.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--clip-source"), mode});
        ready_ = process_.waitForStarted(5000)
            && QTest::qWaitFor([&] { return process_.canReadLine() || process_.state() != QProcess::Running; }, 5000)
            && process_.readLine().trimmed() == "ready";
    }
    ~ClipSource()
    {
        if (process_.state() != QProcess::NotRunning) {
            process_.terminate();
            if (!process_.waitForFinished(3000)) {
                process_.kill();
                process_.waitForFinished(3000);
            }
        }
    }
    ClipSource(const ClipSource&) = delete;
    ClipSource& operator=(const ClipSource&) = delete;
    bool isReady() const { return ready_; }
    // Waits until the source has answered a request for `target` (or refused it).
    bool waitForAnswer(const QString& target)
    {
        const QByteArray line = "answered " + target.toLatin1();
        return QTest::qWaitFor(
            [&] {
                while (process_.canReadLine()) {
                    answered_ << process_.readLine().trimmed();
                }
                return answered_.contains(line);
            },
            5000);
    }

private:
    QProcess process_;
    bool ready_ = false;
    QList<QByteArray> answered_;
};

// Copies with xclip, as another application would (xclip stays to serve the data until
// another owner takes the selection). An empty type copies plain text.
inline bool xclipCopy(const QByteArray& bytes, const QString& type = {},
                      const QString& selection = QStringLiteral("clipboard"))
{
    QStringList arguments{QStringLiteral("-selection"), selection, QStringLiteral("-i")};
    if (!type.isEmpty()) {
        arguments << QStringLiteral("-t") << type;
    }
    QProcess xclip;
    xclip.start(QStringLiteral("xclip"), arguments);
    if (!xclip.waitForStarted(3000)) {
        return false;
    }
    xclip.write(bytes);
    xclip.closeWriteChannel();
    return xclip.waitForFinished(5000) && xclip.exitCode() == 0;
}

// What another application gets when it pastes `type`; nullopt when xclip fails. The
// event loop runs meanwhile, so that this process can answer when it owns the clipboard.
inline std::optional<QByteArray> xclipPaste(const QString& type = {},
                                            const QString& selection = QStringLiteral("clipboard"))
{
    QStringList arguments{QStringLiteral("-selection"), selection, QStringLiteral("-o")};
    if (!type.isEmpty()) {
        arguments << QStringLiteral("-t") << type;
    }
    QProcess xclip;
    xclip.start(QStringLiteral("xclip"), arguments);
    if (!xclip.waitForStarted(3000) || !QTest::qWaitFor([&] { return xclip.state() == QProcess::NotRunning; }, 5000)
        || xclip.exitCode() != 0) {
        return std::nullopt;
    }
    return xclip.readAllStandardOutput();
}

} // namespace qm::e2e
