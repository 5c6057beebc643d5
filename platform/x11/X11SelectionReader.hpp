#pragma once

#include "platform/Clipboard.hpp"

#include <QByteArray>
#include <QHash>
#include <atomic>
#include <chrono>
#include <condition_variable>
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
// the log says so once. Reads are queued and done one at a time:
// TARGETS first, then the chosen targets, with INCR transfers for large data. Each wait for
// the owner ends after `stepTimeout`; a whole read after `readTimeout`. Whatever an owner
// lists, a read looks at no more than `maxTargets` of its targets and keeps the names of
// no more than `maxKnownAtomNames` atoms from one read to the next.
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

    static constexpr std::chrono::milliseconds stepTimeout{1000};
    static constexpr std::chrono::milliseconds readTimeout{10000};
    // Larger data of one type is left out of the contents: a copy of it is neither kept in
    // the history nor put back after a text expansion.
    static constexpr qsizetype maxTypeBytes = Clipboard::maxTypeBytes;
    static constexpr std::chrono::milliseconds ownerPollInterval{450};
    // The richest copies offer a few dozen targets (an office suite or an image editor
    // some 20 to 40); the rest of a longer list is not looked at, except for the markers
    // of concealed contents, which are looked for in the whole list.
    static constexpr std::size_t maxTargets = 1024;
    // Owners offer the same few targets again and again: their names are kept, the same
    // number as a read looks at.
    static constexpr qsizetype maxKnownAtomNames = maxTargets;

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
    // Reads with `pick`, keeping no more than `totalBytes` of data (Clipboard::read).
    void enqueue(ClipboardTypePicker pick, qsizetype totalBytes, Delivery deliver);

private:
    struct Request {
        ClipboardTypePicker pick;
        qsizetype totalBytes = 0;
        Delivery deliver;
    };
    // One answer of the owner: the reply's type and its bytes.
    struct Transfer {
        xcb_atom_t type = XCB_ATOM_NONE;
        QByteArray bytes;
    };
    // A property taken from our window: its type and length, and its bytes unless it was
    // longer than asked for.
    struct Property {
        xcb_atom_t type = XCB_ATOM_NONE;
        qsizetype size = 0;
        QByteArray bytes;
    };
    // The targets a TARGETS list names, as far as a read looks at them.
    struct OfferedTargets {
        std::vector<xcb_atom_t> atoms;          // at most maxTargets, each once, in the owner's order
        xcb_atom_t concealment = XCB_ATOM_NONE; // a marker of concealed contents anywhere in the list
    };
    enum class Outcome : std::uint8_t {
        done,
        refused,
        timedOut,
        tooLarge
    };
    using Clock = std::chrono::steady_clock;

    X11SelectionReader(xcb_connection_t* xcb, const char* selection, ClientRange ownClient, ChangeNotice changed);
    bool setUp();
    bool watchOwnerChanges();
    // Without XFixes: compares the owner with the last one seen.
    void checkOwner();
    void countChange();
    bool isOurs(xcb_window_t owner) const;
    void run(std::stop_token stop);
    static void signal(int eventFd);

    ClipboardReadResult read(const Request& request);
    // The data of `target`, left out when it is longer than `maxBytes`.
    Outcome convert(xcb_atom_t target, qsizetype maxBytes, Transfer& out, Clock::time_point readDeadline);
    // Takes the pieces of an INCR transfer, reading them only while they fit into
    // `maxBytes` and the transfer is not known to be `tooLarge`.
    Outcome incremental(qsizetype maxBytes, bool tooLarge, Transfer& out, Clock::time_point readDeadline);
    // Takes the property off our window; its bytes are read only up to `maxBytes`.
    std::optional<Property> takeProperty(qsizetype maxBytes);
    OfferedTargets offeredTargets(const QByteArray& list) const;
    // Handles events until one matches `wanted` or the deadline passes; the match is
    // returned (freed by the caller).
    xcb_generic_event_t* waitFor(const std::function<bool(const xcb_generic_event_t*)>& wanted,
                                 Clock::time_point deadline);
    void handleOther(const xcb_generic_event_t* event);
    std::vector<xcb_atom_t> intern(const QStringList& names);
    // Each atom's name (empty for an atom the server does not know); nullopt once the
    // deadline has passed.
    std::optional<QStringList> names(const std::vector<xcb_atom_t>& atoms, Clock::time_point deadline);

    xcb_connection_t* xcb_;
    const char* const selectionName_;
    const ClientRange ownClient_;
    const ChangeNotice changed_;
    int wakeFd_ = -1; // a read was queued
    int stopFd_ = -1; // the reader is going
    xcb_window_t window_ = 0;
    xcb_atom_t selection_ = XCB_ATOM_NONE;
    xcb_atom_t property_ = XCB_ATOM_NONE;
    xcb_atom_t targets_ = XCB_ATOM_NONE;
    xcb_atom_t incr_ = XCB_ATOM_NONE;
    QHash<xcb_atom_t, QString> concealment_; // the markers of concealed contents
    bool hasXFixes_ = false;
    std::uint8_t xfixesEvent_ = 0;
    xcb_window_t lastOwner_ = XCB_WINDOW_NONE; // without XFixes
    Clock::time_point nextOwnerCheck_;
    QHash<xcb_atom_t, QString> atomNames_; // at most maxKnownAtomNames
    std::atomic<std::uint64_t> changes_{0};

    std::mutex mutex_;
    std::deque<Request> queue_;
    std::jthread thread_;
};

} // namespace qm::x11
