/*
 * Turns newline-separated messages from a non-blocking Unix socket into tray icon behaviour: a
 * position, a delayed tooltip and activation. The factory checks the inherited descriptor and
 * hands it to the constructor, whose notifier runs readMessages when there is something to read.
 * That gathers bytes in pending_ and passes each complete line that parses to handle. End of
 * stream or a read error leads to holderGone, after which replacement_ answers for the geometry
 * and the tray icon, and its activations are passed on as this object's own.
 */
#include "app/App/HeldStatusItem.hpp"

#include "app/App/QtStatusItem.hpp"
#include "core/Brand/AppBrand.hpp"
#include "platform/posix/HeldTrayIconMessage.hpp"

#include <QApplication>
#include <QCursor>
#include <QSocketNotifier>
#include <QStyle>
#include <QToolTip>

#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qm {

namespace {

// A Unix stream socket, the only thing the launcher leaves there.
bool isStreamSocket(int fd)
{
    struct stat status { };
    if (::fstat(fd, &status) != 0 || !S_ISSOCK(status.st_mode))
        return false;
    int value = 0;
    socklen_t length = sizeof value;
    if (::getsockopt(fd, SOL_SOCKET, SO_DOMAIN, &value, &length) != 0 || value != AF_UNIX)
        return false;
    length = sizeof value;
    return ::getsockopt(fd, SOL_SOCKET, SO_TYPE, &value, &length) == 0 && value == SOCK_STREAM;
}

// Lines longer than any message are someone else's writing: dropped.
constexpr qsizetype pendingLimit = 4 * static_cast<qsizetype>(HeldTrayIconMessage::maxLength);

} // namespace

std::unique_ptr<HeldStatusItem> HeldStatusItem::fromEnvironment(QObject* parent)
{
    const char* given = std::getenv(HeldTrayIconMessage::descriptorVariable);
    if (!given)
        return nullptr;
    // Copied before the variable is unset, which may invalidate the pointer getenv returned; the
    // text is still needed for parsing and for the warning.
    const std::string text = given;
    ::unsetenv(HeldTrayIconMessage::descriptorVariable);
    int fd = -1;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), fd);
    // The whole text must be the number: "7x" parses as 7 but stops before the x, so it is
    // refused. Descriptors 0 to 2 are the standard streams and are refused too.
    if (error != std::errc() || end != text.data() + text.size() || fd <= STDERR_FILENO || !isStreamSocket(fd)) {
        qWarning("Ignoring %s=%s: not the tray icon's socket", HeldTrayIconMessage::descriptorVariable, text.c_str());
        return nullptr;
    }
    ::fcntl(fd, F_SETFD, FD_CLOEXEC);
    return std::make_unique<HeldStatusItem>(fd, parent);
}

HeldStatusItem::HeldStatusItem(int socket, QObject* parent) : StatusItem(parent), socket_(socket)
{
    ::fcntl(socket_, F_SETFL, ::fcntl(socket_, F_GETFL) | O_NONBLOCK);
    notifier_ = std::make_unique<QSocketNotifier>(socket_, QSocketNotifier::Read);
    connect(notifier_.get(), &QSocketNotifier::activated, this, &HeldStatusItem::readMessages);
    toolTipDelay_.setSingleShot(true);
    connect(&toolTipDelay_, &QTimer::timeout, this, [] { QToolTip::showText(QCursor::pos(), AppBrand::displayName); });
}

HeldStatusItem::~HeldStatusItem()
{
    // The notifier goes first, so that it never watches a closed descriptor.
    notifier_.reset();
    if (socket_ >= 0)
        ::close(socket_);
}

QRect HeldStatusItem::geometry() const { return replacement_ ? replacement_->geometry() : geometry_; }

QSystemTrayIcon* HeldStatusItem::trayIcon() const { return replacement_ ? replacement_->trayIcon() : nullptr; }

void HeldStatusItem::readMessages()
{
    char buffer[512];
    // Reads until the socket would block, so one activation takes in everything waiting.
    for (;;) {
        const ssize_t got = ::read(socket_, buffer, sizeof buffer);
        if (got > 0) {
            pending_.append(buffer, got);
            continue;
        }
        if (got < 0 && errno == EINTR)
            continue;
        if (got == 0 || (errno != EAGAIN && errno != EWOULDBLOCK)) {
            holderGone();
            return;
        }
        break;
    }
    qsizetype start = 0;
    // With "ab\ncd" pending, "ab" is handled, start becomes 3, and "cd" stays for the next read to
    // complete.
    for (qsizetype newline = pending_.indexOf('\n'); newline >= 0; newline = pending_.indexOf('\n', start)) {
        const auto line = std::string_view(pending_.constData() + start, static_cast<std::size_t>(newline - start));
        if (const auto message = HeldTrayIconMessage::parse(line))
            handle(*message);
        start = newline + 1;
    }
    pending_.remove(0, start);
    // Only an unfinished line can be left here, so the limit never drops a complete one.
    if (pending_.size() > pendingLimit)
        pending_.clear();
}

void HeldStatusItem::handle(const HeldTrayIconMessage& message)
{
    // A message without a size keeps the last known geometry.
    if (message.width > 0 && message.height > 0)
        geometry_ = QRect(message.x, message.y, message.width, message.height);
    switch (message.kind) {
    case HeldTrayIconMessage::Kind::enter:
        toolTipDelay_.start(qApp->style()->styleHint(QStyle::SH_ToolTip_WakeUpDelay));
        break;
    case HeldTrayIconMessage::Kind::leave:
        toolTipDelay_.stop();
        QToolTip::hideText();
        break;
    case HeldTrayIconMessage::Kind::press: {
        toolTipDelay_.stop();
        QToolTip::hideText();
        // As Qt's tray icon: the second press of a double click is no new click.
        const bool doubleClick = message.button == lastButton_ && lastPress_.isValid()
            && lastPress_.elapsed() < QApplication::doubleClickInterval();
        lastButton_ = message.button;
        lastPress_.start();
        if (doubleClick) {
            // Forgetting the time makes a third quick press count as new: with an interval of 400
            // ms, presses at 0, 150 and 300 ms activate on the first and third.
            lastPress_.invalidate();
            break;
        }
        if (message.button == 1 || message.button == 3)
            emit activated();
        break;
    }
    case HeldTrayIconMessage::Kind::release:
        break;
    }
}

void HeldStatusItem::holderGone()
{
    notifier_.reset();
    ::close(socket_);
    // From here isHeld is false and the destructor doesn't close the descriptor again.
    socket_ = -1;
    pending_.clear();
    toolTipDelay_.stop();
    // The user never loses the icon.
    replacement_ = std::make_unique<QtStatusItem>();
    connect(replacement_.get(), &StatusItem::activated, this, &StatusItem::activated);
}

} // namespace qm
