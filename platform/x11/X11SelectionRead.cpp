/*
 * Carries one selection read forward as a state machine fed by its caller. start() waits for the
 * owner's name and then requests the target list; from there take() passes on the window's events,
 * and finish() hands each completed transfer either to listArrived() or into the contents, after
 * which askNext() requests another type. One transfer runs at a time, since they all use the same
 * property of the window. The first call of answer() settles the result, and a transfer still open
 * is then only drained. The caller has to call expire() by the time wakeAt() gives, or a silent
 * owner would hold the read open.
 */
#include "platform/x11/X11SelectionRead.hpp"
#include "platform/x11/X11AtomNames.hpp"
#include "platform/x11/XcbReply.hpp"

#include <QSet>
#include <algorithm>
#include <cstring>

namespace qm::x11 {

namespace {

// Targets whose answer is a resource id of the owner's, not data.
bool carriesResourceIDs(const QString& type)
{
    static const QSet<QString> types = {QStringLiteral("PIXMAP"),   QStringLiteral("BITMAP"),
                                        QStringLiteral("DRAWABLE"), QStringLiteral("COLORMAP"),
                                        QStringLiteral("WINDOW"),   QStringLiteral("ATOM")};
    return types.contains(type);
}

} // namespace

X11SelectionRead::X11SelectionRead(xcb_connection_t* xcb, xcb_window_t root, const X11SelectionAtoms& atoms,
                                   X11AtomNames& names, ClipboardTypePicker pick, qsizetype totalBytes,
                                   Clock::time_point deadline, bool keepsWhatCame)
    : xcb_(xcb)
    , atoms_(atoms)
    , names_(names)
    , pick_(std::move(pick))
    , budget_(maxTypeBytes, totalBytes)
    , started_(Clock::now())
    , deadline_(deadline)
    , keepsWhatCame_(keepsWhatCame)
    , window_(xcb_generate_id(xcb))
{
    // A window of its own: the owner's answers to this read alone come to it, and whatever
    // an owner still sends once the read has gone finds no window.
    const std::uint32_t events = XCB_EVENT_MASK_PROPERTY_CHANGE;
    // Input-only and never mapped, so nothing shows on screen. The property-change mask is what
    // makes the pieces of an INCR transfer known; a SelectionNotify reaches the requestor without
    // any mask.
    xcb_create_window(xcb_, XCB_COPY_FROM_PARENT, window_, root, 0, 0, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
                      XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK, &events);
}

X11SelectionRead::~X11SelectionRead() { xcb_destroy_window(xcb_, window_); }

void X11SelectionRead::start()
{
    // The sequence number is kept because changedAfter() measures ownership changes against this
    // very request.
    const xcb_get_selection_owner_cookie_t cookie = xcb_get_selection_owner(xcb_, atoms_.selection);
    ownerAskedAt_ = cookie.sequence;
    asked_ = true;
    Reply<xcb_get_selection_owner_reply_t> owner(xcb_get_selection_owner_reply(xcb_, cookie, nullptr));
    if (!owner) {
        answer(ClipboardReadError::unavailable);
        return;
    }
    owner_ = owner->owner;
    // Nobody owning the selection is an empty clipboard, not a failure.
    if (owner_ == XCB_WINDOW_NONE) {
        answer(ClipboardContents{});
        return;
    }
    ask(atoms_.targets, {}, maxTypeBytes);
}

// The signed difference keeps the order right when the 32-bit counter wraps: asked at 0xFFFFFFFE
// and announced at 3 gives 5, so the change came later.
void X11SelectionRead::changedAfter(std::uint32_t sequence)
{
    // Announced after the question (its sequence number or later): the owner it named has gone.
    if (asked_ && !answered_ && static_cast<std::int32_t>(sequence - ownerAskedAt_) >= 0) {
        answer(ClipboardReadError::replaced);
    }
}

// Compares window ids only, so an owner that takes the selection again under the same window
// passes unnoticed here; changedAfter() catches that case.
void X11SelectionRead::ownerSeen(xcb_window_t owner)
{
    if (asked_ && !answered_ && owner != owner_) {
        answer(ClipboardReadError::replaced);
    }
}

// True means the event was addressed to this window, even if it was ignored as stale, so the
// caller need not offer it to another read.
bool X11SelectionRead::take(const xcb_generic_event_t* event)
{
    // The top bit marks events sent by another client, as an owner's SelectionNotify is; without
    // masking it off, no case would match.
    switch (event->response_type & ~0x80) {
    case XCB_SELECTION_NOTIFY: {
        const auto* notify = reinterpret_cast<const xcb_selection_notify_event_t*>(event);
        if (notify->requestor != window_) {
            return false;
        }
        if (transfer_ && !transfer_->incremental && notify->selection == atoms_.selection
            && notify->target == transfer_->target) {
            notified(*notify);
        }
        return true;
    }
    case XCB_PROPERTY_NOTIFY: {
        const auto* change = reinterpret_cast<const xcb_property_notify_event_t*>(event);
        if (change->window != window_) {
            return false;
        }
        // The owner's first value, and our deletions, come before the pieces: not one of them.
        if (transfer_ && transfer_->incremental && change->atom == atoms_.property
            && change->state == XCB_PROPERTY_NEW_VALUE) {
            pieceArrived();
        }
        return true;
    }
    default:
        return false;
    }
}

// The two limits differ in effect: the read's deadline settles the answer but leaves the transfer
// to drain, while a missed step also drops the transfer, as the owner has stopped responding.
void X11SelectionRead::expire(Clock::time_point now)
{
    // A transfer under way when the read's own time is up is still taken to its end.
    if (!answered_ && now >= deadline_) {
        ranOutOfTime();
    }
    if (transfer_ && now >= transfer_->stepDeadline) {
        ranOutOfTime();
        transfer_.reset();
    }
}

// Partial contents count only if the first picked type is among them. With html and text picked,
// html alone is handed out, but text alone after a refused html is still a timeout.
void X11SelectionRead::ranOutOfTime()
{
    if (answered_) {
        return;
    }
    if (keepsWhatCame_ && !wanted_.isEmpty() && contents_.data.contains(wanted_.first())) {
        answer(std::move(contents_));
    } else {
        answer(ClipboardReadError::timedOut);
    }
}

// The read's deadline matters only until there is an answer; a transfer being drained keeps its
// step deadline.
std::optional<X11SelectionRead::Clock::time_point> X11SelectionRead::wakeAt() const
{
    std::optional<Clock::time_point> at;
    if (!answered_) {
        at = deadline_;
    }
    if (transfer_) {
        at = std::min(at.value_or(Clock::time_point::max()), transfer_->stepDeadline);
    }
    return at;
}

X11SelectionRead::Clock::time_point X11SelectionRead::nextStepDeadline() const
{
    return std::min(Clock::now() + stepTimeout, std::max(deadline_, started_ + drainTimeout));
}

// Overwrites transfer_, so the previous transfer must have ended: a second request would put its
// answer in the same property.
void X11SelectionRead::ask(xcb_atom_t target, const QString& name, qsizetype maxBytes)
{
    xcb_convert_selection(xcb_, window_, atoms_.selection, target, atoms_.property, XCB_CURRENT_TIME);
    transfer_ = Transfer{.target = target,
                         .name = name,
                         .maxBytes = maxBytes,
                         .incremental = false,
                         .tooLarge = false,
                         .type = XCB_ATOM_NONE,
                         .bytes = {},
                         .stepDeadline = nextStepDeadline()};
}

void X11SelectionRead::notified(const xcb_selection_notify_event_t& event)
{
    // The owner cannot supply this target. A refused data type is skipped and the read goes on; a
    // refused TARGETS gives empty contents.
    if (event.property == XCB_ATOM_NONE) {
        finish(Outcome::refused);
        return;
    }
    // The announcement of an INCR transfer is one word, whatever the limit.
    auto property = takeProperty(std::max<qsizetype>(transfer_->maxBytes, sizeof(std::uint32_t)));
    if (!property) {
        finish(Outcome::refused);
        return;
    }
    if (property->type == atoms_.incr) {
        // Its value is the least the data will come to. Deleting the property (done by
        // taking it) asks the owner for the first piece.
        std::uint32_t announced = 0;
        // A value shorter than four bytes fills only part of the word, the rest staying zero.
        std::memcpy(&announced, property->bytes.constData(),
                    std::min<std::size_t>(property->bytes.size(), sizeof announced));
        transfer_->incremental = true;
        transfer_->stepDeadline = nextStepDeadline();
        // The announced size is a lower bound, so exceeding the limit here is final before any
        // piece has come.
        if (!transfer_->tooLarge && announced > transfer_->maxBytes) {
            wentPastLimit();
        }
        return;
    }
    if (property->size > transfer_->maxBytes) {
        finish(Outcome::tooLarge);
        return;
    }
    transfer_->type = property->type;
    transfer_->bytes = std::move(property->bytes);
    finish(Outcome::done);
}

// Taking the property deletes it, which is the owner's signal to send the next piece. It therefore
// has to happen for unwanted pieces too, or the owner would stay stuck.
void X11SelectionRead::pieceArrived()
{
    Transfer& transfer = *transfer_;
    auto piece = takeProperty(transfer.tooLarge ? 0 : transfer.maxBytes - transfer.bytes.size());
    if (!piece) {
        finish(Outcome::refused);
        return;
    }
    if (piece->size == 0) {
        finish(transfer.tooLarge ? Outcome::tooLarge : Outcome::done); // an empty piece ends the transfer
        return;
    }
    transfer.stepDeadline = nextStepDeadline();
    transfer.type = piece->type;
    if (transfer.tooLarge) {
        return;
    }
    // With a limit of 100 and 60 bytes held, a piece of 50 is asked for with room for 40 and comes
    // back without bytes, but its size still shows the total of 110.
    if (transfer.bytes.size() + piece->size > transfer.maxBytes) {
        wentPastLimit();
        return;
    }
    transfer.bytes += piece->bytes;
}

// If the read can go on without this type, no answer is given here; finish() moves to the next
// type once the last piece has been taken.
void X11SelectionRead::wentPastLimit()
{
    transfer_->tooLarge = true;
    transfer_->bytes = QByteArray();
    // What it ends is known now; its pieces are still taken, unread, after the answer.
    if (transfer_->target == atoms_.targets) {
        answer(ClipboardContents{});
    } else if (budget_.overLimit(transfer_->name) == ClipboardReadBudget::Fit::endsRead) {
        answer(std::move(contents_));
    }
}

void X11SelectionRead::finish(Outcome outcome)
{
    // Moved out and cleared first, because askNext() may start a new transfer in the same place,
    // and answer() would mark a finished one as still draining.
    Transfer transfer = std::move(*transfer_);
    transfer_.reset();
    if (answered_) {
        return;
    }
    if (transfer.target == atoms_.targets) {
        listArrived(outcome, transfer.bytes);
        return;
    }
    switch (outcome) {
    case Outcome::refused:
        break;
    case Outcome::tooLarge:
        if (budget_.overLimit(transfer.name) == ClipboardReadBudget::Fit::endsRead) {
            answer(std::move(contents_));
            return;
        }
        break;
    case Outcome::done:
        // The size is charged to the budget before the bytes are moved away on the next step.
        budget_.take(transfer.name, transfer.bytes.size());
        contents_.data.insert(transfer.name, std::move(transfer.bytes));
        break;
    }
    askNext();
}

void X11SelectionRead::listArrived(Outcome outcome, const QByteArray& list)
{
    if (outcome != Outcome::done) {
        answer(ClipboardContents{});
        return;
    }
    const OfferedTargets offered = offeredTargets(list);
    // The names run parallel to offered.atoms, so one index serves both. The lookup is bound by
    // the read's own deadline.
    const std::optional<QStringList> offeredNames = names_.names(offered.atoms, deadline_);
    if (!offeredNames) {
        answer(ClipboardReadError::timedOut);
        return;
    }
    for (std::size_t i = 0; i < offered.atoms.size(); ++i) {
        const QString& name = (*offeredNames)[static_cast<qsizetype>(i)];
        // Left out are atoms without a name, repeated names (the first atom stays), protocol
        // targets and resource ids.
        if (!name.isEmpty() && !atomOf_.contains(name) && !ClipboardContents::isProtocolTarget(name)
            && !carriesResourceIDs(name)) {
            atomOf_.insert(name, offered.atoms[i]);
            contents_.types << name;
        }
    }
    // A marker past the targets looked at still conceals the copy.
    if (offered.concealment != XCB_ATOM_NONE && !atomOf_.contains(atoms_.concealment.value(offered.concealment))) {
        contents_.types << atoms_.concealment.value(offered.concealment);
    }
    // Concealed contents are answered with their type names alone, before any data is requested.
    if (contents_.isConcealed()) {
        answer(std::move(contents_));
        return;
    }
    wanted_ = pick_(contents_.types);
    askNext();
}

// Skips picked types that were not offered or have already come, so a type picked twice is not
// fetched again. When none is left, including when nothing was picked, the contents go out as they
// stand.
void X11SelectionRead::askNext()
{
    while (nextWanted_ < wanted_.size()) {
        const QString& type = wanted_[nextWanted_++];
        const auto atom = atomOf_.constFind(type);
        if (atom != atomOf_.constEnd() && !contents_.data.contains(type)) {
            ask(*atom, type, budget_.limit(type));
            return;
        }
    }
    answer(std::move(contents_));
}

// The first answer wins, so callers may report a later timeout or replacement without checking
// what was settled before.
void X11SelectionRead::answer(ClipboardReadResult result)
{
    if (answered_) {
        return;
    }
    answered_ = true;
    answer_ = std::move(result);
    if (transfer_) {
        // Drained from here on: nothing more is read.
        transfer_->maxBytes = 0;
        transfer_->tooLarge = true;
        transfer_->bytes = QByteArray();
    }
}

// For a limit of 10 it asks for 3 words, or 12 bytes. A value of 11 arrives whole but is over the
// limit, and one of 13 leaves a byte behind; either way the full size is returned with empty
// bytes. The server deletes the property itself only when the read reached its end.
std::optional<X11SelectionRead::Property> X11SelectionRead::takeProperty(qsizetype maxBytes)
{
    // Asked for one word more than the most wanted: a longer value is known by what follows it.
    const auto words = static_cast<std::uint32_t>(std::min<qsizetype>(maxBytes / 4 + 1, UINT32_MAX / 4));
    Reply<xcb_get_property_reply_t> reply(xcb_get_property_reply(
        xcb_, xcb_get_property(xcb_, 1, window_, atoms_.property, XCB_GET_PROPERTY_TYPE_ANY, 0, words), nullptr));
    if (!reply) {
        return std::nullopt;
    }
    const qsizetype got = xcb_get_property_value_length(reply.get());
    Property property{reply->type, got + static_cast<qsizetype>(reply->bytes_after), {}};
    if (reply->bytes_after > 0) {
        // Not deleted by a read that left some behind; the owner waits to see it go.
        xcb_delete_property(xcb_, window_, atoms_.property);
    }
    if (property.size <= maxBytes) {
        property.bytes = QByteArray(static_cast<const char*>(xcb_get_property_value(reply.get())), got);
    }
    return property;
}

// Trailing bytes that do not make a whole atom are ignored: 10 bytes hold two. The marker check
// comes before the cap so that it covers the full list, and the last marker found is the one kept.
X11SelectionRead::OfferedTargets X11SelectionRead::offeredTargets(const QByteArray& list) const
{
    OfferedTargets offered;
    const auto count = static_cast<std::size_t>(list.size()) / sizeof(xcb_atom_t);
    QSet<xcb_atom_t> seen;
    for (std::size_t i = 0; i < count; ++i) {
        xcb_atom_t atom = XCB_ATOM_NONE;
        std::memcpy(&atom, list.constData() + i * sizeof atom, sizeof atom);
        if (atoms_.concealment.contains(atom)) {
            offered.concealment = atom;
        }
        if (atom != XCB_ATOM_NONE && offered.atoms.size() < maxTargets && !seen.contains(atom)) {
            seen.insert(atom);
            offered.atoms.push_back(atom);
        }
    }
    return offered;
}

} // namespace qm::x11
