#include "platform/x11/X11SelectionReader.hpp"
#include "platform/x11/XcbReply.hpp"

#include "platform/ClipboardReadBudget.hpp"

#include <QSet>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>
#include <xcb/xfixes.h>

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

int milliseconds(std::chrono::steady_clock::duration d)
{
    return static_cast<int>(std::max<std::int64_t>(0, std::chrono::ceil<std::chrono::milliseconds>(d).count()));
}

} // namespace

std::unique_ptr<X11SelectionReader> X11SelectionReader::open(const QByteArray& displayName, const char* selection,
                                                             ClientRange ownClient, ChangeNotice changed)
{
    xcb_connection_t* xcb = xcb_connect(displayName.isEmpty() ? nullptr : displayName.constData(), nullptr);
    if (!xcb || xcb_connection_has_error(xcb)) {
        if (xcb) {
            xcb_disconnect(xcb);
        }
        return nullptr;
    }
    std::unique_ptr<X11SelectionReader> reader(new X11SelectionReader(xcb, selection, ownClient, std::move(changed)));
    if (!reader->setUp()) {
        return nullptr;
    }
    reader->thread_ = std::jthread([r = reader.get()](std::stop_token stop) { r->run(stop); });
    return reader;
}

X11SelectionReader::X11SelectionReader(xcb_connection_t* xcb, const char* selection, ClientRange ownClient,
                                       ChangeNotice changed)
    : xcb_(xcb)
    , selectionName_(selection)
    , ownClient_(ownClient)
    , changed_(std::move(changed))
    , wakeFd_(eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC))
    , stopFd_(eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC))
{ }

X11SelectionReader::~X11SelectionReader()
{
    if (thread_.joinable()) {
        thread_.request_stop();
        signal(stopFd_);
        thread_.join();
    }
    for (int fd : {wakeFd_, stopFd_}) {
        if (fd >= 0) {
            ::close(fd);
        }
    }
    xcb_disconnect(xcb_);
}

bool X11SelectionReader::setUp()
{
    if (wakeFd_ < 0 || stopFd_ < 0) {
        return false;
    }
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(xcb_)).data;
    window_ = xcb_generate_id(xcb_);
    const std::uint32_t events = XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_create_window(xcb_, XCB_COPY_FROM_PARENT, window_, screen->root, 0, 0, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
                      XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK, &events);
    const QStringList markers =
        ClipboardContents::concealedTypes() + QStringList{ClipboardContents::passwordManagerHint};
    const std::vector<xcb_atom_t> atoms =
        intern(QStringList{QString::fromLatin1(selectionName_), QStringLiteral("_QUILLMOOR_CLIPBOARD"),
                           QStringLiteral("TARGETS"), QStringLiteral("INCR")}
               + markers);
    selection_ = atoms[0];
    property_ = atoms[1];
    targets_ = atoms[2];
    incr_ = atoms[3];
    for (qsizetype i = 0; i < markers.size(); ++i) {
        concealment_.insert(atoms[4 + static_cast<std::size_t>(i)], markers[i]);
    }
    hasXFixes_ = watchOwnerChanges();
    if (!hasXFixes_) {
        qWarning("The X server lacks XFixes: %s changes are looked for every %lld ms", selectionName_,
                 static_cast<long long>(ownerPollInterval.count()));
        Reply<xcb_get_selection_owner_reply_t> owner(
            xcb_get_selection_owner_reply(xcb_, xcb_get_selection_owner(xcb_, selection_), nullptr));
        lastOwner_ = owner ? owner->owner : xcb_window_t{XCB_WINDOW_NONE};
        nextOwnerCheck_ = Clock::now() + ownerPollInterval;
    }
    xcb_flush(xcb_);
    return xcb_connection_has_error(xcb_) == 0;
}

bool X11SelectionReader::watchOwnerChanges()
{
    const xcb_query_extension_reply_t* extension = xcb_get_extension_data(xcb_, &xcb_xfixes_id);
    if (!extension || !extension->present) {
        return false;
    }
    Reply<xcb_xfixes_query_version_reply_t> version(xcb_xfixes_query_version_reply(
        xcb_, xcb_xfixes_query_version(xcb_, XCB_XFIXES_MAJOR_VERSION, XCB_XFIXES_MINOR_VERSION), nullptr));
    if (!version) {
        return false;
    }
    xfixesEvent_ = extension->first_event;
    xcb_xfixes_select_selection_input(xcb_, window_, selection_,
                                      XCB_XFIXES_SELECTION_EVENT_MASK_SET_SELECTION_OWNER
                                          | XCB_XFIXES_SELECTION_EVENT_MASK_SELECTION_WINDOW_DESTROY
                                          | XCB_XFIXES_SELECTION_EVENT_MASK_SELECTION_CLIENT_CLOSE);
    return true;
}

bool X11SelectionReader::isOurs(xcb_window_t owner) const
{
    return owner != XCB_WINDOW_NONE && (owner & ~ownClient_.mask) == ownClient_.base;
}

void X11SelectionReader::countChange()
{
    changes_.fetch_add(1, std::memory_order_acq_rel);
    if (changed_) {
        changed_();
    }
}

void X11SelectionReader::checkOwner()
{
    nextOwnerCheck_ = Clock::now() + ownerPollInterval;
    Reply<xcb_get_selection_owner_reply_t> owner(
        xcb_get_selection_owner_reply(xcb_, xcb_get_selection_owner(xcb_, selection_), nullptr));
    if (!owner || owner->owner == lastOwner_) {
        return;
    }
    lastOwner_ = owner->owner;
    if (!isOurs(lastOwner_)) {
        countChange();
    }
}

void X11SelectionReader::signal(int fd)
{
    const std::uint64_t one = 1;
    [[maybe_unused]] const auto written = ::write(fd, &one, sizeof one);
}

void X11SelectionReader::enqueue(ClipboardTypePicker pick, qsizetype totalBytes, Delivery deliver)
{
    {
        std::lock_guard lock(mutex_);
        queue_.push_back(Request{std::move(pick), totalBytes, std::move(deliver)});
    }
    signal(wakeFd_);
}

void X11SelectionReader::run(std::stop_token stop)
{
    while (!stop.stop_requested() && xcb_connection_has_error(xcb_) == 0) {
        while (xcb_generic_event_t* event = xcb_poll_for_event(xcb_)) {
            handleOther(event);
            std::free(event);
        }
        std::optional<Request> request;
        {
            std::lock_guard lock(mutex_);
            if (!queue_.empty()) {
                request = std::move(queue_.front());
                queue_.pop_front();
            }
        }
        if (request) {
            request->deliver(read(*request));
            continue;
        }
        if (!hasXFixes_ && Clock::now() >= nextOwnerCheck_) {
            checkOwner();
        }
        pollfd fds[3] = {{xcb_get_file_descriptor(xcb_), POLLIN, 0}, {wakeFd_, POLLIN, 0}, {stopFd_, POLLIN, 0}};
        // With XFixes the server tells of every change: nothing wakes this thread until then.
        ::poll(fds, 3, hasXFixes_ ? -1 : milliseconds(nextOwnerCheck_ - Clock::now()));
        if (fds[1].revents & POLLIN) {
            std::uint64_t drained = 0;
            [[maybe_unused]] const auto got = ::read(wakeFd_, &drained, sizeof drained);
        }
    }
    // A connection that broke answers every read still waiting.
    std::lock_guard lock(mutex_);
    for (Request& request : queue_) {
        request.deliver(ClipboardReadError::unavailable);
    }
    queue_.clear();
}

void X11SelectionReader::handleOther(const xcb_generic_event_t* event)
{
    if (!hasXFixes_ || (event->response_type & ~0x80) != xfixesEvent_ + XCB_XFIXES_SELECTION_NOTIFY) {
        return;
    }
    const auto* notify = reinterpret_cast<const xcb_xfixes_selection_notify_event_t*>(event);
    if (notify->selection != selection_) {
        return;
    }
    const bool ours = notify->subtype == XCB_XFIXES_SELECTION_EVENT_SET_SELECTION_OWNER && isOurs(notify->owner);
    if (!ours) {
        countChange();
    }
}

xcb_generic_event_t* X11SelectionReader::waitFor(const std::function<bool(const xcb_generic_event_t*)>& wanted,
                                                 Clock::time_point deadline)
{
    for (;;) {
        xcb_flush(xcb_);
        while (xcb_generic_event_t* event = xcb_poll_for_event(xcb_)) {
            if (wanted(event)) {
                return event;
            }
            handleOther(event);
            std::free(event);
        }
        const Clock::time_point now = Clock::now();
        // Stopping (the program ends) does not wait for a slow owner.
        if (now >= deadline || xcb_connection_has_error(xcb_) != 0 || thread_.get_stop_token().stop_requested()) {
            return nullptr;
        }
        pollfd fds[2] = {{xcb_get_file_descriptor(xcb_), POLLIN, 0}, {stopFd_, POLLIN, 0}};
        ::poll(fds, 2, milliseconds(deadline - now));
    }
}

std::optional<X11SelectionReader::Property> X11SelectionReader::takeProperty(qsizetype maxBytes)
{
    // Asked for one word more than the most wanted: a longer value is known by what follows it.
    const auto words = static_cast<std::uint32_t>(std::min<qsizetype>(maxBytes / 4 + 1, UINT32_MAX / 4));
    Reply<xcb_get_property_reply_t> reply(xcb_get_property_reply(
        xcb_, xcb_get_property(xcb_, 1, window_, property_, XCB_GET_PROPERTY_TYPE_ANY, 0, words), nullptr));
    if (!reply) {
        return std::nullopt;
    }
    const qsizetype got = xcb_get_property_value_length(reply.get());
    Property property{reply->type, got + static_cast<qsizetype>(reply->bytes_after), {}};
    if (reply->bytes_after > 0) {
        // Not deleted by a read that left some behind; the owner waits to see it go.
        xcb_delete_property(xcb_, window_, property_);
    }
    if (property.size <= maxBytes) {
        property.bytes = QByteArray(static_cast<const char*>(xcb_get_property_value(reply.get())), got);
    }
    return property;
}

X11SelectionReader::Outcome X11SelectionReader::convert(xcb_atom_t target, qsizetype maxBytes, Transfer& out,
                                                        Clock::time_point readDeadline)
{
    xcb_convert_selection(xcb_, window_, selection_, target, property_, XCB_CURRENT_TIME);
    const Clock::time_point deadline = std::min(readDeadline, Clock::now() + stepTimeout);
    std::unique_ptr<xcb_generic_event_t, FreeDeleter> event(waitFor(
        [&](const xcb_generic_event_t* e) {
            if ((e->response_type & ~0x80) != XCB_SELECTION_NOTIFY) {
                return false;
            }
            const auto* n = reinterpret_cast<const xcb_selection_notify_event_t*>(e);
            return n->requestor == window_ && n->selection == selection_ && n->target == target;
        },
        deadline));
    if (!event) {
        return Outcome::timedOut;
    }
    if (reinterpret_cast<const xcb_selection_notify_event_t*>(event.get())->property == XCB_ATOM_NONE) {
        return Outcome::refused;
    }
    // The announcement of an INCR transfer is one word, whatever the limit.
    auto property = takeProperty(std::max<qsizetype>(maxBytes, sizeof(std::uint32_t)));
    if (!property) {
        return Outcome::refused;
    }
    if (property->type == incr_) {
        // Its value is the least the data will come to.
        std::uint32_t announced = 0;
        std::memcpy(&announced, property->bytes.constData(),
                    std::min<std::size_t>(property->bytes.size(), sizeof announced));
        // Deleting the property (done by the read) asks the owner for the first piece.
        return incremental(maxBytes, announced > maxBytes, out, readDeadline);
    }
    if (property->size > maxBytes) {
        return Outcome::tooLarge;
    }
    out = Transfer{property->type, std::move(property->bytes)};
    return Outcome::done;
}

X11SelectionReader::Outcome X11SelectionReader::incremental(qsizetype maxBytes, bool tooLarge, Transfer& out,
                                                            Clock::time_point readDeadline)
{
    out = Transfer{};
    for (;;) {
        const Clock::time_point deadline = std::min(readDeadline, Clock::now() + stepTimeout);
        std::unique_ptr<xcb_generic_event_t, FreeDeleter> event(waitFor(
            [&](const xcb_generic_event_t* e) {
                if ((e->response_type & ~0x80) != XCB_PROPERTY_NOTIFY) {
                    return false;
                }
                const auto* n = reinterpret_cast<const xcb_property_notify_event_t*>(e);
                return n->window == window_ && n->atom == property_ && n->state == XCB_PROPERTY_NEW_VALUE;
            },
            deadline));
        if (!event) {
            return Outcome::timedOut;
        }
        // Past the limit the pieces are still taken, so that the owner finishes (a simple
        // owner serves nobody else meanwhile), but not read.
        auto piece = takeProperty(tooLarge ? 0 : maxBytes - out.bytes.size());
        if (!piece) {
            return Outcome::refused;
        }
        if (piece->size == 0) {
            return tooLarge ? Outcome::tooLarge : Outcome::done; // an empty piece ends the transfer
        }
        out.type = piece->type;
        if (!tooLarge && out.bytes.size() + piece->size > maxBytes) {
            tooLarge = true;
            out.bytes = QByteArray();
        }
        if (!tooLarge) {
            out.bytes += piece->bytes;
        }
    }
}

X11SelectionReader::OfferedTargets X11SelectionReader::offeredTargets(const QByteArray& list) const
{
    OfferedTargets offered;
    const auto count = static_cast<std::size_t>(list.size()) / sizeof(xcb_atom_t);
    QSet<xcb_atom_t> seen;
    for (std::size_t i = 0; i < count; ++i) {
        xcb_atom_t atom = XCB_ATOM_NONE;
        std::memcpy(&atom, list.constData() + i * sizeof atom, sizeof atom);
        if (concealment_.contains(atom)) {
            offered.concealment = atom;
        }
        if (atom != XCB_ATOM_NONE && offered.atoms.size() < maxTargets && !seen.contains(atom)) {
            seen.insert(atom);
            offered.atoms.push_back(atom);
        }
    }
    return offered;
}

ClipboardReadResult X11SelectionReader::read(const Request& request)
{
    const Clock::time_point readDeadline = Clock::now() + readTimeout;
    Reply<xcb_get_selection_owner_reply_t> owner(
        xcb_get_selection_owner_reply(xcb_, xcb_get_selection_owner(xcb_, selection_), nullptr));
    if (!owner) {
        return ClipboardReadError::unavailable;
    }
    ClipboardContents contents;
    if (owner->owner == XCB_WINDOW_NONE) {
        return contents;
    }

    Transfer targets;
    switch (convert(targets_, maxTypeBytes, targets, readDeadline)) {
    case Outcome::timedOut:
        return ClipboardReadError::timedOut;
    case Outcome::refused:
    case Outcome::tooLarge:
        return contents;
    case Outcome::done:
        break;
    }
    const OfferedTargets offered = offeredTargets(targets.bytes);
    targets = Transfer{};
    const std::optional<QStringList> offeredNames = names(offered.atoms, readDeadline);
    if (!offeredNames) {
        return ClipboardReadError::timedOut;
    }
    QHash<QString, xcb_atom_t> atomOf;
    for (std::size_t i = 0; i < offered.atoms.size(); ++i) {
        const QString& name = (*offeredNames)[static_cast<qsizetype>(i)];
        if (!name.isEmpty() && !atomOf.contains(name) && !ClipboardContents::isProtocolTarget(name)
            && !carriesResourceIDs(name)) {
            atomOf.insert(name, offered.atoms[i]);
            contents.types << name;
        }
    }
    // A marker past the targets looked at still conceals the copy.
    if (offered.concealment != XCB_ATOM_NONE && !atomOf.contains(concealment_.value(offered.concealment))) {
        contents.types << concealment_.value(offered.concealment);
    }
    if (contents.isConcealed()) {
        return contents;
    }

    ClipboardReadBudget budget(maxTypeBytes, request.totalBytes);
    for (const QString& type : request.pick(contents.types)) {
        const auto atom = atomOf.constFind(type);
        if (atom == atomOf.constEnd() || contents.data.contains(type)) {
            continue;
        }
        Transfer transfer;
        switch (convert(*atom, budget.limit(type), transfer, readDeadline)) {
        case Outcome::timedOut:
            return ClipboardReadError::timedOut;
        case Outcome::refused:
            break;
        case Outcome::tooLarge:
            if (budget.overLimit(type) == ClipboardReadBudget::Fit::endsRead) {
                return contents;
            }
            break;
        case Outcome::done:
            budget.take(type, transfer.bytes.size());
            contents.data.insert(type, std::move(transfer.bytes));
            break;
        }
    }
    return contents;
}

std::vector<xcb_atom_t> X11SelectionReader::intern(const QStringList& names)
{
    std::vector<xcb_intern_atom_cookie_t> cookies;
    for (const QString& name : names) {
        const QByteArray latin1 = name.toLatin1();
        cookies.push_back(xcb_intern_atom(xcb_, 0, static_cast<std::uint16_t>(latin1.size()), latin1.constData()));
    }
    std::vector<xcb_atom_t> atoms;
    for (const xcb_intern_atom_cookie_t& cookie : cookies) {
        Reply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(xcb_, cookie, nullptr));
        atoms.push_back(reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE});
    }
    return atoms;
}

std::optional<QStringList> X11SelectionReader::names(const std::vector<xcb_atom_t>& atoms, Clock::time_point deadline)
{
    QStringList out(static_cast<qsizetype>(atoms.size()));
    std::vector<std::size_t> unknown;
    for (std::size_t i = 0; i < atoms.size(); ++i) {
        if (const auto it = atomNames_.constFind(atoms[i]); it != atomNames_.constEnd()) {
            out[static_cast<qsizetype>(i)] = *it;
        } else {
            unknown.push_back(i);
        }
    }
    // A bound, not a measure of use: the next copies' names are asked for again.
    if (atomNames_.size() + static_cast<qsizetype>(unknown.size()) > maxKnownAtomNames) {
        atomNames_.clear();
    }
    // Asked for in batches, one round trip each, the deadline looked at between them.
    constexpr std::size_t batch = 256;
    std::vector<xcb_get_atom_name_cookie_t> cookies;
    for (std::size_t first = 0; first < unknown.size(); first += batch) {
        if (Clock::now() >= deadline) {
            return std::nullopt;
        }
        const std::size_t end = std::min(unknown.size(), first + batch);
        cookies.clear();
        for (std::size_t k = first; k < end; ++k) {
            cookies.push_back(xcb_get_atom_name(xcb_, atoms[unknown[k]]));
        }
        for (std::size_t k = first; k < end; ++k) {
            xcb_generic_error_t* error = nullptr; // an atom the server does not know
            Reply<xcb_get_atom_name_reply_t> reply(xcb_get_atom_name_reply(xcb_, cookies[k - first], &error));
            std::free(error);
            if (!reply) {
                continue;
            }
            const QString name =
                QString::fromLatin1(xcb_get_atom_name_name(reply.get()), xcb_get_atom_name_name_length(reply.get()));
            atomNames_.insert(atoms[unknown[k]], name);
            out[static_cast<qsizetype>(unknown[k])] = name;
        }
    }
    return out;
}

} // namespace qm::x11
