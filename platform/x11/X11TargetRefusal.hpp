#pragma once

#include <QAbstractNativeEventFilter>
#include <QClipboard>
#include <QPointer>
#include <QStringList>
#include <xcb/xcb.h>

class QMimeData;

namespace qm::x11 {

// Qt answers a request for a type its clipboard contents cannot give with the name of a
// property it never writes: the asking program waits out its time-out, and may then take
// whatever was copied meanwhile. A request for a type the contents we wrote do not hold
// is refused here first, at once (property None), as ICCCM asks; every other request
// (a type held, the list of types, contents another part of the program wrote) goes to
// Qt as before. Main thread.
class X11TargetRefusal final : public QAbstractNativeEventFilter {
public:
    X11TargetRefusal(xcb_connection_t* xcb, QClipboard::Mode mode);

    // The contents just handed to Qt for our selection; forgotten when Qt lets them go.
    void setContents(const QMimeData* contents) { contents_ = contents; }

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

    // The types Qt lists for `contents` when asked for TARGETS.
    static QStringList offeredTypes(const QMimeData& contents);

private:
    bool holds(xcb_atom_t target) const;
    bool ownsSelection() const;

    xcb_connection_t* xcb_;
    QClipboard::Mode mode_;
    xcb_atom_t selection_;
    QPointer<const QMimeData> contents_;
};

} // namespace qm::x11
