#include "platform/x11/X11Clipboard.hpp"

#include "platform/x11/X11Connection.hpp"
#include "platform/x11/X11SelectionReader.hpp"
#include "platform/x11/X11TargetRefusal.hpp"

#include <QClipboard>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QMimeData>
#include <QPointer>
#include <X11/Xlib.h>

namespace qm {

namespace {

// Qt asks the contents for the data of every request it answers for us; the list of
// offered types comes from formats() and is not a fetch.
class ServedMimeData final : public QMimeData {
public:
    explicit ServedMimeData(std::function<void()> onFetch) : onFetch_(std::move(onFetch)) {}

protected:
    QVariant retrieveData(const QString& type, QMetaType preferred) const override
    {
        onFetch_();
        return QMimeData::retrieveData(type, preferred);
    }

private:
    std::function<void()> onFetch_;
};

QClipboard::Mode qtMode(ClipboardSelection selection)
{
    return selection == ClipboardSelection::primary ? QClipboard::Selection : QClipboard::Clipboard;
}

} // namespace

X11Clipboard::X11Clipboard(ClipboardSelection selection, QObject* parent) : Clipboard(parent), selection_(selection)
{
    const auto qt = x11::qtConnection();
    if (!qt) {
        return;
    }
    refusal_ = std::make_unique<x11::X11TargetRefusal>(qt->xcb, qtMode(selection));
    QCoreApplication::instance()->installNativeEventFilter(refusal_.get());
    // Qt's connection owns the selection when we write; its windows' ids share its range.
    const xcb_setup_t* setup = xcb_get_setup(qt->xcb);
    reader_ = x11::X11SelectionReader::open(QByteArray(DisplayString(qt->display)),
                                            selection == ClipboardSelection::primary ? "PRIMARY" : "CLIPBOARD",
                                            {setup->resource_id_base, setup->resource_id_mask},
                                            [this] { announceChange(); });
}

void X11Clipboard::announceChange()
{
    // Changes in a burst reach the UI thread as one announcement.
    if (announcing_.exchange(true, std::memory_order_acq_rel)) {
        return;
    }
    QMetaObject::invokeMethod(
        this,
        [this] {
            announcing_.store(false, std::memory_order_release);
            forgetReplacedWrite();
            emit changed();
        },
        Qt::QueuedConnection);
}

void X11Clipboard::forgetReplacedWrite()
{
    // Another owner's now: Qt has let go of its contents too, and what we wrote may be large.
    if (written_ && changeCount() != writtenCount_) {
        written_.reset();
    }
}

X11Clipboard::~X11Clipboard() = default;

std::uint64_t X11Clipboard::changeCount() const { return reader_ ? reader_->changeCount() : ownChanges_; }

void X11Clipboard::readWithin(ClipboardTypePicker pick, qsizetype totalBytes, ClipboardReadTerms terms,
                              QObject* context, std::function<void(ClipboardReadResult)> done)
{
    QPointer<QObject> receiver(context);
    auto deliver = [receiver, done = std::move(done)](ClipboardReadResult result) {
        if (!receiver) {
            return;
        }
        QMetaObject::invokeMethod(
            receiver.data(),
            [receiver, done, result = std::move(result)] {
                if (receiver) {
                    done(result);
                }
            },
            Qt::QueuedConnection);
    };
    if (!reader_) {
        deliver(ClipboardReadError::unavailable);
        return;
    }
    forgetReplacedWrite();
    if (written_) {
        deliver(readHeld(*written_, pick, totalBytes));
        return;
    }
    reader_->enqueue(std::move(pick), totalBytes, terms, std::move(deliver));
}

QMimeData* X11Clipboard::makeContents()
{
    // Qt keeps the contents, and may still answer a clipboard manager after we are gone.
    QPointer<X11Clipboard> self(this);
    return new ServedMimeData([self] {
        if (self) {
            self->countServed();
        }
    });
}

void X11Clipboard::countServed()
{
    ++served_;
    // Not from inside Qt's answer: a listener may write new contents.
    QMetaObject::invokeMethod(this, [this] { emit served(); }, Qt::QueuedConnection);
}

void X11Clipboard::put(QMimeData* data)
{
    QGuiApplication::clipboard()->setMimeData(data, qtMode(selection_));
    if (refusal_) {
        refusal_->setContents(data);
    }
    // Counted here, at once; the reader leaves out the owner notice of Qt's window.
    if (reader_) {
        reader_->countOwnChange();
    } else {
        ++ownChanges_;
    }
    announceChange();
}

void X11Clipboard::write(const ClipboardContents& contents)
{
    QMimeData* data = makeContents();
    if (const auto text = contents.text()) {
        data->setText(*text);
    }
    for (const QString& type : contents.types) {
        // Qt offers every text target from the one text, converting as asked.
        if (!ClipboardContents::isTextTarget(type)) {
            data->setData(type, contents.data.value(type));
        }
    }
    put(data);
    // Without a reader nobody reads it back.
    if (reader_) {
        written_ = contents;
        writtenCount_ = changeCount();
    }
}

void X11Clipboard::writeText(const QString& text) { write(ClipboardContents::ofText(text)); }

void X11Clipboard::writeImage(const QImage& image)
{
    QMimeData* data = makeContents();
    data->setImageData(image);
    put(data);
    written_.reset(); // Qt converts the image for each type asked for
}

void X11Clipboard::writeFileURLs(const QList<QUrl>& urls) { write(ClipboardContents::ofFileURLs(urls)); }

} // namespace qm
