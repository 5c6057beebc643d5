#include "platform/x11/X11SelectionReader.hpp"
#include "platform/x11/XcbReply.hpp"

#include <algorithm>
#include <cstdlib>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>
#include <xcb/xfixes.h>

namespace qm::x11 {

namespace {

int millisecondsUntil(std::chrono::steady_clock::time_point at)
{
    const auto left = at - std::chrono::steady_clock::now();
    return static_cast<int>(
        std::clamp<std::int64_t>(std::chrono::ceil<std::chrono::milliseconds>(left).count(), 0, INT32_MAX));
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
    , names_(xcb, maxKnownAtomNames)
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
    root_ = xcb_setup_roots_iterator(xcb_get_setup(xcb_)).data->root;
    window_ = xcb_generate_id(xcb_);
    xcb_create_window(xcb_, XCB_COPY_FROM_PARENT, window_, root_, 0, 0, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
                      XCB_COPY_FROM_PARENT, 0, nullptr);
    const QStringList markers =
        ClipboardContents::concealedTypes() + QStringList{ClipboardContents::passwordManagerHint};
    const std::vector<xcb_atom_t> atoms =
        intern(QStringList{QString::fromLatin1(selectionName_), QStringLiteral("_QUILLMOOR_CLIPBOARD"),
                           QStringLiteral("TARGETS"), QStringLiteral("INCR")}
               + markers);
    atoms_.selection = atoms[0];
    atoms_.property = atoms[1];
    atoms_.targets = atoms[2];
    atoms_.incr = atoms[3];
    for (qsizetype i = 0; i < markers.size(); ++i) {
        atoms_.concealment.insert(atoms[4 + static_cast<std::size_t>(i)], markers[i]);
    }
    hasXFixes_ = watchOwnerChanges();
    if (!hasXFixes_) {
        qWarning("The X server lacks XFixes: %s changes are looked for every %lld ms", selectionName_,
                 static_cast<long long>(ownerPollInterval.count()));
        Reply<xcb_get_selection_owner_reply_t> owner(
            xcb_get_selection_owner_reply(xcb_, xcb_get_selection_owner(xcb_, atoms_.selection), nullptr));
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
    xcb_xfixes_select_selection_input(xcb_, window_, atoms_.selection,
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
        xcb_get_selection_owner_reply(xcb_, xcb_get_selection_owner(xcb_, atoms_.selection), nullptr));
    if (!owner) {
        return;
    }
    for (Running& running : running_) {
        running.read->ownerSeen(owner->owner);
    }
    if (owner->owner == lastOwner_) {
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

void X11SelectionReader::enqueue(ClipboardTypePicker pick, qsizetype totalBytes, ClipboardReadTerms terms,
                                 Delivery deliver)
{
    {
        std::lock_guard lock(mutex_);
        requested_.push_back(Request{std::move(pick), totalBytes, terms.onlyThisCopy, terms.keepsWhatCame,
                                     Clock::now() + terms.timeout, std::move(deliver)});
    }
    signal(wakeFd_);
}

void X11SelectionReader::run(std::stop_token stop)
{
    while (!stop.stop_requested() && xcb_connection_has_error(xcb_) == 0) {
        while (xcb_generic_event_t* event = xcb_poll_for_event(xcb_)) {
            dispatch(event);
            std::free(event);
        }
        const bool started = startRequested();
        for (Running& running : running_) {
            running.read->expire(Clock::now());
        }
        const bool answered = settle();
        if (!hasXFixes_ && Clock::now() >= nextOwnerCheck_) {
            checkOwner();
            continue;
        }
        // Their questions' replies may have brought events with them.
        if (!started && !answered) {
            sleep();
        }
    }
    endAll();
}

void X11SelectionReader::sleep()
{
    xcb_flush(xcb_);
    if (xcb_generic_event_t* event = xcb_poll_for_queued_event(xcb_)) {
        dispatch(event);
        std::free(event);
        return;
    }
    // With XFixes the server tells of every change: only reads under way set a time.
    std::optional<Clock::time_point> wake;
    if (!hasXFixes_) {
        wake = nextOwnerCheck_;
    }
    for (const Running& running : running_) {
        if (const auto at = running.read->wakeAt()) {
            wake = std::min(wake.value_or(*at), *at);
        }
    }
    pollfd fds[3] = {{xcb_get_file_descriptor(xcb_), POLLIN, 0}, {wakeFd_, POLLIN, 0}, {stopFd_, POLLIN, 0}};
    ::poll(fds, 3, wake ? millisecondsUntil(*wake) : -1);
    if (fds[1].revents & POLLIN) {
        std::uint64_t drained = 0;
        [[maybe_unused]] const auto got = ::read(wakeFd_, &drained, sizeof drained);
    }
}

void X11SelectionReader::dispatch(const xcb_generic_event_t* event)
{
    if (hasXFixes_ && (event->response_type & ~0x80) == xfixesEvent_ + XCB_XFIXES_SELECTION_NOTIFY) {
        ownerChanged(event);
        return;
    }
    for (Running& running : running_) {
        if (running.read->take(event)) {
            return;
        }
    }
}

void X11SelectionReader::ownerChanged(const xcb_generic_event_t* event)
{
    const auto* notify = reinterpret_cast<const xcb_xfixes_selection_notify_event_t*>(event);
    if (notify->selection != atoms_.selection) {
        return;
    }
    // Our own writes too replace the copy being read.
    for (Running& running : running_) {
        running.read->changedAfter(event->full_sequence);
    }
    const bool ours = notify->subtype == XCB_XFIXES_SELECTION_EVENT_SET_SELECTION_OWNER && isOurs(notify->owner);
    if (!ours) {
        countChange();
    }
}

bool X11SelectionReader::startRequested()
{
    std::deque<Request> requests;
    {
        std::lock_guard lock(mutex_);
        requests.swap(requested_);
    }
    for (Request& request : requests) {
        start(std::move(request));
    }
    return !requests.empty();
}

void X11SelectionReader::start(Request request)
{
    auto read = std::make_unique<X11SelectionRead>(xcb_, root_, atoms_, names_, request.pick, request.totalBytes,
                                                   request.deadline, request.keepsWhatCame);
    read->start();
    running_.push_back(Running{std::move(read), std::move(request)});
}

bool X11SelectionReader::settle()
{
    bool answered = false;
    // Started again here go to the end of the list, and are looked at in this pass too.
    for (std::size_t i = 0; i < running_.size(); ++i) {
        std::optional<ClipboardReadResult> answer = running_[i].read->takeAnswer();
        if (!answer) {
            continue;
        }
        answered = true;
        Request request = std::move(*running_[i].request);
        running_[i].request.reset();
        const auto* error = std::get_if<ClipboardReadError>(&*answer);
        if (error && *error == ClipboardReadError::replaced && !request.onlyThisCopy) {
            start(std::move(request)); // the copy it was after is gone: the new one is what the clipboard holds
        } else {
            request.deliver(std::move(*answer));
        }
    }
    std::erase_if(running_, [](const Running& running) { return running.read->isOver(); });
    return answered;
}

void X11SelectionReader::endAll()
{
    // A connection that broke, or a reader that goes, answers every read still waiting.
    for (Running& running : running_) {
        if (running.request) {
            running.request->deliver(ClipboardReadError::unavailable);
        }
    }
    running_.clear();
    std::lock_guard lock(mutex_);
    for (Request& request : requested_) {
        request.deliver(ClipboardReadError::unavailable);
    }
    requested_.clear();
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

} // namespace qm::x11
