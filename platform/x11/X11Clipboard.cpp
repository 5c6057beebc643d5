#include "platform/x11/X11Clipboard.hpp"

#include "platform/x11/X11Connection.hpp"
#include "platform/x11/X11SelectionReader.hpp"

#include <QClipboard>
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

} // namespace

X11Clipboard::X11Clipboard(ClipboardSelection selection, QObject* parent) : Clipboard(parent), selection_(selection)
{
    const auto qt = x11::qtConnection();
    if (!qt) {
        return;
    }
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
            emit changed();
        },
        Qt::QueuedConnection);
}

X11Clipboard::~X11Clipboard() = default;

std::uint64_t X11Clipboard::changeCount() const { return reader_ ? reader_->changeCount() : ownChanges_; }

void X11Clipboard::read(ClipboardTypePicker pick, QObject* context, std::function<void(ClipboardReadResult)> done)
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
    if (written_ && changeCount() == writtenCount_) {
        deliver(readWritten(pick));
        return;
    }
    reader_->enqueue(std::move(pick), std::move(deliver));
}

// As the reader would have it from Qt: of a secret only the types, no type over the limit.
ClipboardContents X11Clipboard::readWritten(const ClipboardTypePicker& pick) const
{
    ClipboardContents answer;
    answer.types = written_->types;
    if (answer.isConcealed()) {
        return answer;
    }
    for (const QString& type : pick(answer.types)) {
        const auto it = written_->data.constFind(type);
        if (it != written_->data.constEnd() && it->size() <= x11::X11SelectionReader::maxTypeBytes) {
            answer.data.insert(type, *it);
        }
    }
    return answer;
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
    QGuiApplication::clipboard()->setMimeData(
        data, selection_ == ClipboardSelection::primary ? QClipboard::Selection : QClipboard::Clipboard);
    // Counted here, at once; the reader leaves out the owner notice of Qt's window.
    if (reader_) {
        reader_->countOwnChange();
    } else {
        ++ownChanges_;
    }
    announceChange();
}

namespace {

// Qt offers "text/plain" under every text target (UTF8_STRING, STRING, TEXT,
// COMPOUND_TEXT...), converting as asked; these are written as that one text.
bool isTextTarget(const QString& type)
{
    return ClipboardContents::textTypes().contains(type) || type == QLatin1String("TEXT")
        || type == QLatin1String("COMPOUND_TEXT") || type.startsWith(QLatin1String("text/plain"));
}

} // namespace

void X11Clipboard::write(const ClipboardContents& contents)
{
    QMimeData* data = makeContents();
    if (const auto text = contents.text()) {
        data->setText(*text);
    }
    for (const QString& type : contents.types) {
        if (!isTextTarget(type)) {
            data->setData(type, contents.data.value(type));
        }
    }
    put(data);
    written_ = contents;
    writtenCount_ = changeCount();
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
