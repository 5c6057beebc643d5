#pragma once

// A clipboard owner that answers at once which targets it offers but hands its text over
// slowly, a small piece at a time by INCR (as over a slow remote X connection), and goes
// on handing it over to whoever asked even once another owner has taken the clipboard.
// For the clipboard's end-to-end tests and benches, started as a process of its own
// through ClipSourceProgram.hpp ("--clip-source slow-incr:<bytes>:<piece>:<ms>").

#include <QByteArray>
#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <vector>

#include "ClipSourceReply.hpp"
#include "XEventLoop.hpp"
#include "Xlib.hpp"

namespace qm::e2e {

inline volatile std::sig_atomic_t slowClipSourceStop = 0;

// The text a slow source of `bytes` offers.
inline QByteArray slowClipSourceText(int bytes)
{
    const QByteArray word = "slow ";
    QByteArray text;
    text.reserve(bytes);
    while (text.size() < bytes) {
        text += word;
    }
    text.truncate(bytes);
    return text;
}

// Offers UTF8_STRING, `bytes` of it, always by INCR: a piece of `pieceBytes` each
// `intervalMs` after the requestor took the last. Prints "ready" once it owns the
// clipboard and "answered <target>" for each request.
inline int runSlowClipSource(int bytes, int pieceBytes, int intervalMs)
{
    Display* display = XOpenDisplay(nullptr);
    if (!display || bytes <= 0 || pieceBytes <= 0 || intervalMs < 0) {
        return 2;
    }
    std::signal(SIGTERM, [](int) { slowClipSourceStop = 1; });
    // A requestor may go away in the middle of a transfer.
    XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
    const Window window = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0);
    const Atom clipboard = XInternAtom(display, "CLIPBOARD", False);
    const Atom targets = XInternAtom(display, "TARGETS", False);
    const Atom incr = XInternAtom(display, "INCR", False);
    const Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
    const QByteArray text = slowClipSourceText(bytes);

    using Clock = std::chrono::steady_clock;
    struct Transfer {
        Window requestor = 0;
        Atom property = 0;
        qsizetype offset = 0;
        bool due = false; // the requestor took the last piece
        Clock::time_point at;
    };
    std::vector<Transfer> transfers;

    XSetSelectionOwner(display, clipboard, window, CurrentTime);
    if (XGetSelectionOwner(display, clipboard) != window) {
        return 3;
    }
    std::printf("ready\n");
    std::fflush(stdout);
    auto answer = [&](const XSelectionRequestEvent& request) {
        bool answered = true;
        if (request.target == targets) {
            const long list[] = {static_cast<long>(targets), static_cast<long>(utf8)};
            XChangeProperty(display, request.requestor, request.property, XA_ATOM, 32, PropModeReplace,
                            reinterpret_cast<const unsigned char*>(list), 2);
        } else if (request.target == utf8) {
            XSelectInput(display, request.requestor, PropertyChangeMask);
            const long size = text.size();
            XChangeProperty(display, request.requestor, request.property, incr, 32, PropModeReplace,
                            reinterpret_cast<const unsigned char*>(&size), 1);
            transfers.push_back({request.requestor, request.property, 0, false, {}});
        } else {
            answered = false;
        }
        sendClipReply(display, request, answered);
    };
    // Whoever took a piece gets the next one `intervalMs` later; an empty piece ends it.
    auto sendDuePieces = [&] {
        const Clock::time_point now = Clock::now();
        for (auto it = transfers.begin(); it != transfers.end();) {
            if (!it->due || now < it->at) {
                ++it;
                continue;
            }
            const auto count = std::min<qsizetype>(pieceBytes, text.size() - it->offset);
            XChangeProperty(display, it->requestor, it->property, utf8, 8, PropModeReplace,
                            reinterpret_cast<const unsigned char*>(text.constData() + it->offset),
                            static_cast<int>(count));
            XFlush(display);
            it->offset += count;
            it->due = false;
            it = count == 0 ? transfers.erase(it) : it + 1;
        }
    };
    runXEventLoop(
        display, slowClipSourceStop,
        [&](const XEvent& event) {
            if (event.type == SelectionRequest) {
                answer(event.xselectionrequest);
            } else if (event.type == PropertyNotify && event.xproperty.state == PropertyDelete) {
                for (Transfer& transfer : transfers) {
                    if (transfer.requestor == event.xproperty.window && transfer.property == event.xproperty.atom) {
                        transfer.due = true;
                        transfer.at = Clock::now() + std::chrono::milliseconds(intervalMs);
                    }
                }
            }
        },
        sendDuePieces);
    XCloseDisplay(display);
    return 0;
}

} // namespace qm::e2e
