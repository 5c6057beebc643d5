#pragma once

// A clipboard owner in a process of its own, for the clipboard's end-to-end tests and
// benches (their binary started with "--clip-source <mode>"): it offers several formats
// at once, as password managers, office programs and image editors do, hands large data
// over in pieces (INCR) as the toolkits do, offers hostile lists of targets, hands its text
// over slowly, never answers one of its formats, or never answers at all (a hung
// application).

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QList>
#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "ClipSourceReply.hpp"
#include "SlowClipSourceProgram.hpp"
#include "XEventLoop.hpp"
#include "Xlib.hpp"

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

// The text beside the large formats of the "large" sources.
inline constexpr const char* clipSourceLargeText = "the text of a copy in many large formats";
// The name of the large source's format `index`.
inline QByteArray clipSourceLargeType(int index) { return "application/x-qm-large-" + QByteArray::number(index); }
// Data above this size goes over in pieces of it, as Qt hands it over.
inline constexpr std::size_t clipSourcePieceBytes = 256 * 1024;

namespace detail {

struct ClipOffer {
    Atom type = 0;
    std::shared_ptr<const std::string> bytes;
};

// One INCR transfer under way: the next piece goes when the requestor deletes the property.
struct ClipTransfer {
    Window requestor = 0;
    Atom property = 0;
    Atom type = 0;
    std::shared_ptr<const std::string> bytes;
    std::size_t offset = 0;
};

inline std::shared_ptr<const std::string> clipBytes(std::string bytes)
{
    return std::make_shared<const std::string>(std::move(bytes));
}

// `size` bytes of a repeating pattern.
inline std::shared_ptr<const std::string> clipPattern(long long size)
{
    std::string bytes(static_cast<std::size_t>(std::max(0LL, size)), '\0');
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        bytes[i] = static_cast<char>('a' + i % 23);
    }
    return clipBytes(std::move(bytes));
}

} // namespace detail

// Modes: "secret" (text with x-kde-passwordManagerHint = secret), "secret-capitals" (the
// hint reads SECRET), "secret-unreadable" (the hint is offered but its conversion refused),
// "secret-late" (the hint offered after 2,000 other targets), "transient" (text with
// org.nspasteboard.TransientType), "image-text" (image/png with a
// caption), "hung" (owns the clipboard and never answers);
// "large:<count>:<bytes>" and "large-primary:<count>:<bytes>" (the clipboard, or PRIMARY:
// clipSourceLargeText and `count` formats of `bytes` each, clipSourceLargeType(0...)), with
// ":<first>" the first of them of `first` bytes;
// "stalled:<bytes>" and "stalled-primary:<bytes>" (clipSourceLargeText and
// clipSourceLargeType(0) of `bytes`, answered at once, and clipSourceLargeType(1), listed
// but never answered);
// "targets:<count>" (text beside `count` other targets, each a name of its own);
// "atom-ids:<count>" (text, with a list of targets holding every atom id from 1 to `count`);
// "slow-incr:<bytes>:<piece>:<ms>" (text of `bytes`, a `piece` by INCR each `ms`:
// SlowClipSourceProgram.hpp).
// Prints "ready" once it owns the selection, and "answered <target>" for each request.
inline int runClipSource(const char* modeText)
{
    const QList<QByteArray> mode = QByteArray(modeText).split(':');
    const QByteArray kind = mode.value(0);
    if (kind == "slow-incr") {
        return mode.size() == 4 ? runSlowClipSource(mode[1].toInt(), mode[2].toInt(), mode[3].toInt()) : 2;
    }
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        return 2;
    }
    std::signal(SIGTERM, [](int) { clipSourceStop = 1; });
    // A requestor may go away in the middle of a transfer.
    XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
    const Window window = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0);
    auto atom = [&](const char* name) { return XInternAtom(display, name, False); };
    const bool hung = kind == "hung";
    Atom selection = atom("CLIPBOARD");
    const Atom targets = atom("TARGETS");
    const Atom incr = atom("INCR");
    std::map<Atom, detail::ClipOffer> offered;
    std::vector<Atom> refused; // listed in TARGETS, never given
    std::vector<Atom> ignored; // listed in TARGETS, their requests never answered
    std::vector<long> listed;  // listed in TARGETS besides those offered, refused and ignored
    const Atom utf8 = atom("UTF8_STRING");
    const Atom hint = atom("x-kde-passwordManagerHint");
    auto offer = [&](Atom target, Atom type, std::string bytes) {
        offered[target] = {type, detail::clipBytes(std::move(bytes))};
    };
    // `count` targets of names of their own.
    auto manyTargets = [&](std::size_t count) {
        std::vector<std::string> names(count);
        std::vector<char*> pointers;
        for (std::size_t i = 0; i < count; ++i) {
            names[i] = "x-qm-many-" + std::to_string(i);
            pointers.push_back(names[i].data());
        }
        std::vector<Atom> atoms(count);
        // Xlib takes time that grows with the square of the names asked for in one call.
        constexpr std::size_t batch = 1000;
        for (std::size_t i = 0; i < count; i += batch) {
            const auto n = static_cast<int>(std::min(batch, count - i));
            XInternAtoms(display, pointers.data() + i, n, False, atoms.data() + i);
        }
        return std::vector<long>(atoms.begin(), atoms.end());
    };
    if (kind == "secret") {
        offer(utf8, utf8, "hunter2");
        offer(hint, XA_STRING, "secret");
    } else if (kind == "secret-capitals") {
        offer(utf8, utf8, "hunter3");
        offer(hint, XA_STRING, "SECRET");
    } else if (kind == "secret-unreadable") {
        offer(utf8, utf8, "hunter4");
        refused.push_back(hint);
    } else if (kind == "secret-late") {
        offer(utf8, utf8, "hunter5");
        listed = manyTargets(2000);
        listed.push_back(static_cast<long>(hint));
    } else if (kind == "transient") {
        offer(utf8, utf8, "a transient note");
        offer(atom("org.nspasteboard.TransientType"), XA_STRING, "");
    } else if (kind == "image-text") {
        const QByteArray png = clipSourcePng();
        offer(atom("image/png"), atom("image/png"), png.toStdString());
        offer(utf8, utf8, "caption");
    } else if ((kind == "large" || kind == "large-primary") && (mode.size() == 3 || mode.size() == 4)) {
        if (kind == "large-primary") {
            selection = XA_PRIMARY;
        }
        offer(utf8, utf8, clipSourceLargeText);
        // One buffer behind every format: the owner's own memory is not what is measured.
        const auto shared = detail::clipPattern(mode[2].toLongLong());
        for (int i = 0; i < mode[1].toInt(); ++i) {
            const Atom type = atom(clipSourceLargeType(i).constData());
            offered[type] = {type, i == 0 && mode.size() == 4 ? detail::clipPattern(mode[3].toLongLong()) : shared};
        }
    } else if ((kind == "stalled" || kind == "stalled-primary") && mode.size() == 2) {
        if (kind == "stalled-primary") {
            selection = XA_PRIMARY;
        }
        offer(utf8, utf8, clipSourceLargeText);
        const Atom first = atom(clipSourceLargeType(0).constData());
        offered[first] = {first, detail::clipPattern(mode[1].toLongLong())};
        ignored.push_back(atom(clipSourceLargeType(1).constData()));
    } else if (kind == "targets" && mode.size() == 2) {
        offer(utf8, utf8, "many targets");
        listed = manyTargets(static_cast<std::size_t>(mode[1].toInt()));
    } else if (kind == "atom-ids" && mode.size() == 2) {
        offer(utf8, utf8, "many atom ids");
        for (long id = 1; id <= mode[1].toLong(); ++id) {
            listed.push_back(id);
        }
    } else if (!hung) {
        return 2;
    }
    XSetSelectionOwner(display, selection, window, CurrentTime);
    if (XGetSelectionOwner(display, selection) != window) {
        return 3;
    }
    std::printf("ready\n");
    std::fflush(stdout);
    std::vector<detail::ClipTransfer> transfers;
    auto change = [&](Window requestor, Atom property, Atom type, int format, const void* data, std::size_t count) {
        XChangeProperty(display, requestor, property, type, format, PropModeReplace,
                        static_cast<const unsigned char*>(data), static_cast<int>(count));
    };
    // The next piece of a transfer whose last the requestor took; an empty piece ends it.
    auto continueTransfer = [&](const XPropertyEvent& event) {
        for (auto it = transfers.begin(); it != transfers.end(); ++it) {
            if (it->requestor != event.window || it->property != event.atom) {
                continue;
            }
            const std::size_t count = std::min(clipSourcePieceBytes, it->bytes->size() - it->offset);
            change(it->requestor, it->property, it->type, 8, it->bytes->data() + it->offset, count);
            it->offset += count;
            if (count == 0) {
                transfers.erase(it);
            }
            return;
        }
    };
    runXEventLoop(display, clipSourceStop, [&](const XEvent& event) {
        if (event.type == SelectionClear) {
            clipSourceStop = 1;
        }
        if (event.type == PropertyNotify && event.xproperty.state == PropertyDelete) {
            continueTransfer(event.xproperty);
        }
        if (event.type != SelectionRequest || hung) {
            return;
        }
        const XSelectionRequestEvent& request = event.xselectionrequest;
        if (std::find(ignored.begin(), ignored.end(), request.target) != ignored.end()) {
            return;
        }
        bool answered = true;
        if (request.target == targets) {
            std::vector<long> list{static_cast<long>(targets)};
            for (const auto& entry : offered) {
                list.push_back(static_cast<long>(entry.first));
            }
            for (const Atom target : refused) {
                list.push_back(static_cast<long>(target));
            }
            for (const Atom target : ignored) {
                list.push_back(static_cast<long>(target));
            }
            list.insert(list.end(), listed.begin(), listed.end());
            change(request.requestor, request.property, XA_ATOM, 32, list.data(), list.size());
        } else if (const auto it = offered.find(request.target); it != offered.end()) {
            const std::string& bytes = *it->second.bytes;
            if (bytes.size() > clipSourcePieceBytes) {
                XSelectInput(display, request.requestor, PropertyChangeMask);
                const long size = static_cast<long>(bytes.size());
                change(request.requestor, request.property, incr, 32, &size, 1);
                transfers.push_back({request.requestor, request.property, it->second.type, it->second.bytes, 0});
            } else {
                change(request.requestor, request.property, it->second.type, 8, bytes.data(), bytes.size());
            }
        } else {
            answered = false;
        }
        sendClipReply(display, request, answered);
    });
    XCloseDisplay(display);
    return 0;
}

} // namespace qm::e2e
