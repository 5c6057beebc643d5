#pragma once

#include "platform/Clipboard.hpp"
#include "platform/ClipboardReadBudget.hpp"

#include <QByteArray>
#include <QHash>
#include <chrono>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>
#include <xcb/xcb.h>

namespace qm::x11 {

class X11AtomNames;

// The atoms every read of one selection uses, interned once by its reader.
struct X11SelectionAtoms {
    xcb_atom_t selection = XCB_ATOM_NONE;
    xcb_atom_t property = XCB_ATOM_NONE; // where owners put their answers
    xcb_atom_t targets = XCB_ATOM_NONE;
    xcb_atom_t incr = XCB_ATOM_NONE;
    QHash<xcb_atom_t, QString> concealment; // the markers of concealed contents
};

// One read of a selection, from asking who owns it to the last piece of its data. It has
// a window of its own and moves on as the events for that window come, so that any
// number of reads go on side by side on one connection and a slow owner holds up only
// the reads of its own copy.
//
// TARGETS first, then the targets `pick` chooses, in its order, with INCR transfers for
// large data. Each wait for the owner ends after `stepTimeout`, and the read at its
// deadline, as timed out (or, `keepsWhatCame` and the first type picked in, with the types
// that came); a new owner after the read asked who owns the selection ends it
// as replaced (its copy is gone: what it would ask for next would come from another). Once
// answered, a transfer still under way is taken to its end, piece by piece, unread (a
// simple owner such as xclip serves nobody else until then, nor ends), each piece within
// a step and all within `drainTimeout` of the start, or by the deadline when that is later.
// Whatever an owner lists, a read looks at no more than `maxTargets` of its targets, except
// for the markers of concealed contents, which are looked for in the whole list.
class X11SelectionRead {
public:
    using Clock = std::chrono::steady_clock;

    static constexpr std::chrono::milliseconds stepTimeout{1000};
    static constexpr std::chrono::milliseconds drainTimeout{10000};
    // The richest copies offer a few dozen targets (an office suite or an image editor
    // some 20 to 40); the rest of a longer list is not looked at.
    static constexpr std::size_t maxTargets = 1024;
    // Larger data of one type is left out of the contents: a copy of it is neither kept in
    // the history nor put back after a text expansion.
    static constexpr qsizetype maxTypeBytes = Clipboard::maxTypeBytes;

    // Reads with `pick`, keeping no more than `totalBytes` of data (Clipboard::read), until
    // `deadline` (ClipboardReadTerms::keepsWhatCame). `atoms` and `names` outlive the read.
    X11SelectionRead(xcb_connection_t* xcb, xcb_window_t root, const X11SelectionAtoms& atoms, X11AtomNames& names,
                     ClipboardTypePicker pick, qsizetype totalBytes, Clock::time_point deadline,
                     bool keepsWhatCame = false);
    ~X11SelectionRead();
    X11SelectionRead(const X11SelectionRead&) = delete;
    X11SelectionRead& operator=(const X11SelectionRead&) = delete;

    // Asks who owns the selection, and that owner for its targets.
    void start();
    // Moves the read on with `event` when it is one for the read's window; false when not.
    bool take(const xcb_generic_event_t* event);
    // The selection changed hands: as the server announced after its request `sequence`
    // of this connection (XFixes), or as asked for, to `owner`.
    void changedAfter(std::uint32_t sequence);
    void ownerSeen(xcb_window_t owner);
    // Ends what has waited past its time.
    void expire(Clock::time_point now);
    // When expire() next has something to do; nullopt when nothing waits.
    std::optional<Clock::time_point> wakeAt() const;
    // The answer, once the read has one; handed out once.
    std::optional<ClipboardReadResult> takeAnswer() { return std::exchange(answer_, std::nullopt); }
    // Answered, the answer taken, and nothing under way any more.
    bool isOver() const { return answered_ && !answer_ && !transfer_; }

private:
    // One target asked for, until the owner's answer is whole: the reply's type and its
    // bytes, in one piece or (INCR) in many.
    struct Transfer {
        xcb_atom_t target = XCB_ATOM_NONE;
        QString name; // of the type read; empty for TARGETS
        qsizetype maxBytes = 0;
        bool incremental = false;
        bool tooLarge = false; // past maxBytes: the rest is taken unread
        xcb_atom_t type = XCB_ATOM_NONE;
        QByteArray bytes;
        Clock::time_point stepDeadline;
    };
    // A property taken from the read's window: its type and length, and its bytes unless
    // it was longer than asked for.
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
        tooLarge
    };

    void ask(xcb_atom_t target, const QString& name, qsizetype maxBytes);
    void notified(const xcb_selection_notify_event_t& event);
    void pieceArrived();
    // The transfer went past its limit; an answer that cannot change any more is given now.
    void wentPastLimit();
    void finish(Outcome outcome);
    void listArrived(Outcome outcome, const QByteArray& list);
    void askNext();
    void answer(ClipboardReadResult result);
    // The owner kept the read waiting past its time.
    void ranOutOfTime();
    Clock::time_point nextStepDeadline() const;
    // Takes the property off the window; its bytes are read only up to `maxBytes`.
    std::optional<Property> takeProperty(qsizetype maxBytes);
    OfferedTargets offeredTargets(const QByteArray& list) const;

    xcb_connection_t* xcb_;
    const X11SelectionAtoms& atoms_;
    X11AtomNames& names_;
    ClipboardTypePicker pick_;
    ClipboardReadBudget budget_;
    const Clock::time_point started_;
    const Clock::time_point deadline_;
    const bool keepsWhatCame_;
    xcb_window_t window_ = 0;
    xcb_window_t owner_ = XCB_WINDOW_NONE;
    std::uint32_t ownerAskedAt_ = 0; // the sequence number of the question
    bool asked_ = false;
    std::optional<Transfer> transfer_;
    ClipboardContents contents_;
    QHash<QString, xcb_atom_t> atomOf_;
    QStringList wanted_; // what `pick` chose
    qsizetype nextWanted_ = 0;
    bool answered_ = false;
    std::optional<ClipboardReadResult> answer_;
};

} // namespace qm::x11
