/*
 * Asks the desktop to hold off idle sleep or the blanking of the screen, and returns either an
 * object whose destructor ends the hold or an error with its reason. Each request gets its bus
 * through connected(), makes one blocking call and sorts the answer. The display request turns to
 * the X server when there is no session bus or no such service; a service that refuses is reported
 * instead. The caller keeps the hold just as long as it keeps the returned object.
 */
#include "platform/x11/DBusPowerAssertions.hpp"

#include "core/Brand/AppBrand.hpp"
#include "platform/x11/X11Connection.hpp"

#include <QDBusMessage>
#include <QDBusUnixFileDescriptor>
#include <X11/Xlib.h>
#include <X11/extensions/scrnsaver.h>
#include <fcntl.h>
#include <unistd.h>

namespace qm {

namespace {

const QString logindService = QStringLiteral("org.freedesktop.login1");
const QString logindPath = QStringLiteral("/org/freedesktop/login1");
const QString logindInterface = QStringLiteral("org.freedesktop.login1.Manager");
const QString screenSaverService = QStringLiteral("org.freedesktop.ScreenSaver");
const QString screenSaverPath = QStringLiteral("/org/freedesktop/ScreenSaver");
const QString screenSaverInterface = QStringLiteral("org.freedesktop.ScreenSaver");

// logind keeps the inhibitor while any copy of the descriptor is open.
class LogindInhibitor final : public PowerAssertion {
public:
    // Takes over the descriptor, which must be open and not closed by anyone else.
    explicit LogindInhibitor(int fd) : fd_(fd) { }
    ~LogindInhibitor() override { ::close(fd_); }

private:
    int fd_;
};

// Keeps a handle to the connection that made the request, so that UnInhibit comes from the same
// sender as the Inhibit that gave the cookie.
class ScreenSaverInhibition final : public PowerAssertion {
public:
    ScreenSaverInhibition(QDBusConnection bus, quint32 cookie) : bus_(std::move(bus)), cookie_(cookie) { }
    ~ScreenSaverInhibition() override
    {
        QDBusMessage call = QDBusMessage::createMethodCall(screenSaverService, screenSaverPath, screenSaverInterface,
                                                           QStringLiteral("UnInhibit"));
        call << cookie_;
        // Sent without waiting for an answer, so the destructor does not block on the service.
        bus_.send(call);
    }

private:
    QDBusConnection bus_;
    quint32 cookie_; // any value, 0 included, is a real cookie
};

// The server counts suspensions per client, so each one is given back once.
class XScreenSaverSuspension final : public PowerAssertion {
public:
    // The display is borrowed, not owned: it must still be open when this object is destroyed.
    explicit XScreenSaverSuspension(Display* display) : display_(display) { }
    ~XScreenSaverSuspension() override
    {
        XScreenSaverSuspend(display_, False);
        // Xlib buffers requests; without the flush the screen saver could stay suspended until
        // something else is sent.
        XFlush(display_);
    }

private:
    Display* display_;
};

// Tells "nobody offers this call" from "the service said no". The first leads to the X fallback
// for the display and to logindMissing for sleep. A timeout is not among these names, so it counts
// as a refusal.
bool isMissingService(const QDBusMessage& reply)
{
    const QString name = reply.errorName();
    return name == QLatin1String("org.freedesktop.DBus.Error.ServiceUnknown")
        || name == QLatin1String("org.freedesktop.DBus.Error.NameHasNoOwner")
        || name == QLatin1String("org.freedesktop.DBus.Error.UnknownObject")
        || name == QLatin1String("org.freedesktop.DBus.Error.UnknownInterface")
        || name == QLatin1String("org.freedesktop.DBus.Error.UnknownMethod");
}

// The service's own words for an error answer; its error name where it gave none.
QString peerMessage(const QDBusMessage& reply)
{
    return reply.errorMessage().isEmpty() ? reply.errorName() : reply.errorMessage();
}

} // namespace

DBusPowerAssertions::DBusPowerAssertions(BusConnector session, BusConnector system)
    : connectSession_(std::move(session)), connectSystem_(std::move(system))
{ }

QDBusConnection& DBusPowerAssertions::connected(std::optional<QDBusConnection>& bus, const BusConnector& connect)
{
    // Tests whether a connection was made, not whether it works: a failed one is kept as well, and
    // later calls do not try again.
    if (!bus)
        bus = connect();
    return *bus;
}

PowerAssertionResult DBusPowerAssertions::preventIdleSystemSleep(const QString& reason)
{
    QDBusConnection& system = connected(system_, connectSystem_);
    if (!system.isConnected())
        return PowerAssertionError{PowerAssertionError::Reason::noSystemBus};
    QDBusMessage call =
        QDBusMessage::createMethodCall(logindService, logindPath, logindInterface, QStringLiteral("Inhibit"));
    // "idle" only: a "sleep" block would also hold off a suspend the user asks for.
    call << QStringLiteral("idle") << AppBrand::displayName << reason << QStringLiteral("block");
    const QDBusMessage reply = system.call(call, QDBus::Block, callTimeoutMs);
    // A call that times out also ends here, as Qt answers it with an error message of its own.
    if (reply.type() != QDBusMessage::ReplyMessage) {
        if (isMissingService(reply))
            return PowerAssertionError{PowerAssertionError::Reason::logindMissing};
        return PowerAssertionError{PowerAssertionError::Reason::logindRefused, peerMessage(reply)};
    }
    // value(0) gives an invalid QVariant when the reply has no arguments, so an empty answer ends
    // as noInhibitor and not in an access out of range.
    const QVariant answer = reply.arguments().value(0);
    // This object closes its descriptor when its last copy goes, at the latest soon after this
    // method returns. The inhibitor therefore needs a duplicate to outlast the reply.
    const auto descriptor = answer.value<QDBusUnixFileDescriptor>();
    if (!answer.canConvert<QDBusUnixFileDescriptor>() || !descriptor.isValid())
        return PowerAssertionError{PowerAssertionError::Reason::noInhibitor};
    // Our own copy, closed on exec, so that programs we start never hold it on.
    const int fd = ::fcntl(descriptor.fileDescriptor(), F_DUPFD_CLOEXEC, 0);
    if (fd < 0)
        return PowerAssertionError{PowerAssertionError::Reason::inhibitorNotKept};
    return std::make_unique<LogindInhibitor>(fd);
}

PowerAssertionResult DBusPowerAssertions::preventIdleDisplaySleep(const QString& reason)
{
    QDBusConnection& session = connected(session_, connectSession_);
    if (!session.isConnected())
        return suspendXScreenSaver();
    QDBusMessage call = QDBusMessage::createMethodCall(screenSaverService, screenSaverPath, screenSaverInterface,
                                                       QStringLiteral("Inhibit"));
    call << AppBrand::displayName << reason;
    const QDBusMessage reply = session.call(call, QDBus::Block, callTimeoutMs);
    if (reply.type() == QDBusMessage::ReplyMessage) {
        const QVariant cookie = reply.arguments().value(0);
        // The type is tested and not the number: toUInt() gives 0 for a value it cannot convert,
        // and that would pass for a real cookie.
        if (cookie.metaType() != QMetaType::fromType<uint>())
            return PowerAssertionError{PowerAssertionError::Reason::noScreenSaverCookie};
        return std::make_unique<ScreenSaverInhibition>(session, cookie.toUInt());
    }
    // Only a missing service leads to the fallback; any other error is handed to the caller with
    // the service's words.
    if (isMissingService(reply))
        return suspendXScreenSaver();
    return PowerAssertionError{PowerAssertionError::Reason::screenSaverRefused, peerMessage(reply)};
}

PowerAssertionResult DBusPowerAssertions::suspendXScreenSaver()
{
    const auto x = x11::qtConnection();
    // The extension query needs somewhere to put both bases, though nothing here uses them.
    int eventBase = 0;
    int errorBase = 0;
    // Filled by the version query before they are compared: 1.0 and 0.9 are turned down, 1.1 and
    // 2.0 pass.
    int major = 0;
    int minor = 0;
    // Suspending needs version 1.1 of the extension.
    if (!x || !XScreenSaverQueryExtension(x->display, &eventBase, &errorBase)
        || !XScreenSaverQueryVersion(x->display, &major, &minor) || (major == 1 && minor < 1) || major < 1)
        return PowerAssertionError{PowerAssertionError::Reason::noScreenSaver};
    // This one suspension is matched by the one in the destructor of the object returned below.
    XScreenSaverSuspend(x->display, True);
    XFlush(x->display);
    return std::make_unique<XScreenSaverSuspension>(x->display);
}

} // namespace qm
