#pragma once

#include "platform/Clipboard.hpp"
#include "platform/x11/X11AtomNames.hpp"
#include "platform/x11/X11SelectionRead.hpp"

#include <QByteArray>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>
#include <xcb/xcb.h>

namespace qm::x11 {

// One selection (CLIPBOARD, PRIMARY) seen from a connection and a thread of our own, so
// that neither counting owner changes nor reading from a slow owner ever waits on the UI
// thread.
//
// Owner changes arrive as XFixes selection notices and bump a counter, except those whose
// new owner is a window of `ownClient` (Qt's connection, through which this program writes:
// those writes are counted by the writer itself). Each counted change is announced through
// `ChangeNotice`. Without XFixes the owner is asked for every `ownerPollInterval` instead
// (a change of owner window is a change; a new copy by the same window goes unseen), and
// the log says so once.
//
// Reads start as they are asked for and go on side by side (X11SelectionRead), none
// waiting for another: a slow owner holds up only the reads of its own copy. Every change
// of owner, ours too, ends the reads of the copy it replaced: a read of that one copy
// (ClipboardReadTerms::onlyThisCopy) is answered as replaced, any other starts again on
// the new copy, by the same deadline. No more than `maxKnownAtomNames` atoms' names are
// kept from one read to the next.
class X11SelectionReader {
public:
    // The resource-id range of the connection whose windows are "ours".
    struct ClientRange {
        std::uint32_t base = 0;
        std::uint32_t mask = 0;
    };
    // Runs on the reader's thread.
    using Delivery = std::function<void(ClipboardReadResult)>;
    // Runs on the reader's thread after the count went up.
    using ChangeNotice = std::function<void()>;

    static constexpr std::chrono::milliseconds ownerPollInterval{450};
    // Owners offer the same few targets again and again: their names are kept, the same
    // number as a read looks at.
    static constexpr qsizetype maxKnownAtomNames = X11SelectionRead::maxTargets;

    // nullptr when the display cannot be opened. `selection` names the selection's atom
    // ("CLIPBOARD") and lives as long as the reader.
    static std::unique_ptr<X11SelectionReader> open(const QByteArray& displayName, const char* selection,
                                                    ClientRange ownClient, ChangeNotice changed);
    ~X11SelectionReader();
    X11SelectionReader(const X11SelectionReader&) = delete;
    X11SelectionReader& operator=(const X11SelectionReader&) = delete;

    // Any thread.
    std::uint64_t changeCount() const { return changes_.load(std::memory_order_acquire); }
    void countOwnChange() { changes_.fetch_add(1, std::memory_order_acq_rel); }
    // Reads with `pick`, keeping no more than `totalBytes` of data, on `terms` (Clipboard::read).
    void enqueue(ClipboardTypePicker pick, qsizetype totalBytes, ClipboardReadTerms terms, Delivery deliver);

private:
    using Clock = X11SelectionRead::Clock;
    struct Request {
        ClipboardTypePicker pick;
        qsizetype totalBytes = 0;
        bool onlyThisCopy = false;
        bool keepsWhatCame = false;
        Clock::time_point deadline;
        Delivery deliver;
    };
    // A read under way, and the request it answers until it has answered.
    struct Running {
        std::unique_ptr<X11SelectionRead> read;
        std::optional<Request> request;
    };

    X11SelectionReader(xcb_connection_t* xcb, const char* selection, ClientRange ownClient, ChangeNotice changed);
    bool setUp();
    bool watchOwnerChanges();
    // Without XFixes: compares the owner with the last one seen.
    void checkOwner();
    void countChange();
    bool isOurs(xcb_window_t owner) const;
    void run(std::stop_token stop);
    static void signal(int eventFd);
    // Waits for the X server, a request or the next deadline.
    void sleep();

    void dispatch(const xcb_generic_event_t* event);
    void ownerChanged(const xcb_generic_event_t* event);
    // Starts the reads asked for since the last look; false when there were none.
    bool startRequested();
    void start(Request request);
    // Hands out the answers the reads have, starts again those whose copy was replaced
    // and lets go of the reads that are over; false when nothing was answered.
    bool settle();
    void endAll();
    std::vector<xcb_atom_t> intern(const QStringList& names);

    xcb_connection_t* xcb_;
    const char* const selectionName_;
    const ClientRange ownClient_;
    const ChangeNotice changed_;
    int wakeFd_ = -1; // a read was asked for
    int stopFd_ = -1; // the reader is going
    xcb_window_t root_ = 0;
    xcb_window_t window_ = 0; // the one told of owner changes
    X11SelectionAtoms atoms_;
    X11AtomNames names_;
    bool hasXFixes_ = false;
    std::uint8_t xfixesEvent_ = 0;
    xcb_window_t lastOwner_ = XCB_WINDOW_NONE; // without XFixes
    Clock::time_point nextOwnerCheck_;
    std::atomic<std::uint64_t> changes_{0};
    std::vector<Running> running_;

    std::mutex mutex_;
    std::deque<Request> requested_;
    std::jthread thread_;
};

} // namespace qm::x11
