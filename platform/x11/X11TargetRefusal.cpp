#include "platform/x11/X11TargetRefusal.hpp"

#include "platform/x11/X11Connection.hpp"

#include <QGuiApplication>
#include <QImageWriter>
#include <QMimeData>
#include <algorithm>

namespace qm::x11 {

namespace {

// Qt's picture of a copied image, offered in every format its image writers have.
const QString kQtImage = QStringLiteral("application/x-qt-image");

} // namespace

X11TargetRefusal::X11TargetRefusal(xcb_connection_t* xcb, QClipboard::Mode mode)
    : xcb_(xcb), mode_(mode), selection_(atom(xcb, mode == QClipboard::Selection ? "PRIMARY" : "CLIPBOARD"))
{ }

QStringList X11TargetRefusal::offeredTypes(const QMimeData& contents)
{
    QStringList formats = contents.formats();
    if (formats.contains(kQtImage)) {
        for (const QByteArray& format : QImageWriter::supportedImageFormats()) {
            const QString type = QStringLiteral("image/") + QString::fromLatin1(format.toLower());
            if (!formats.contains(type))
                formats << type;
        }
    }
    // Each format under its own name, and the older names of text, links and bitmaps.
    QStringList types;
    for (const QString& format : std::as_const(formats)) {
        types << format;
        if (format == u"text/plain")
            types << QStringLiteral("UTF8_STRING") << QStringLiteral("STRING") << QStringLiteral("TEXT");
        else if (format == u"text/uri-list")
            types << QStringLiteral("text/x-moz-url") << QStringLiteral("text/plain");
        else if (format == u"image/ppm")
            types << QStringLiteral("PIXMAP");
        else if (format == u"image/pbm")
            types << QStringLiteral("BITMAP");
    }
    return types;
}

bool X11TargetRefusal::holds(xcb_atom_t target) const
{
    // Qt answers these itself, from the contents as they are.
    for (const char* own : {"TARGETS", "MULTIPLE", "TIMESTAMP"})
        if (target == atom(xcb_, own))
            return true;
    const QStringList offered = offeredTypes(*contents_);
    return std::any_of(offered.begin(), offered.end(),
                       [&](const QString& type) { return atom(xcb_, type.toLatin1().constData()) == target; });
}

bool X11TargetRefusal::ownsSelection() const
{
    const QClipboard* clipboard = QGuiApplication::clipboard();
    return mode_ == QClipboard::Selection ? clipboard->ownsSelection() : clipboard->ownsClipboard();
}

bool X11TargetRefusal::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*)
{
    if (eventType != "xcb_generic_event_t")
        return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    if ((event->response_type & 0x7f) != XCB_SELECTION_REQUEST)
        return false;
    const auto* request = reinterpret_cast<const xcb_selection_request_event_t*>(event);
    if (request->selection != selection_ || !contents_ || !ownsSelection() || holds(request->target))
        return false;
    xcb_selection_notify_event_t refusal{};
    refusal.response_type = XCB_SELECTION_NOTIFY;
    refusal.time = request->time;
    refusal.requestor = request->requestor;
    refusal.selection = request->selection;
    refusal.target = request->target;
    refusal.property = XCB_ATOM_NONE;
    xcb_send_event(xcb_, 0, request->requestor, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&refusal));
    xcb_flush(xcb_);
    return true;
}

} // namespace qm::x11
