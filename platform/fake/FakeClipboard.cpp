/*
 * Keeps the clipboard in memory and logs what is written to it. The text, image and file writers
 * each log their own argument, then go through write(), which logs the converted contents and
 * replaces what is held. Each replacement raises the change count at once, while the signal waits
 * for the event loop. Reads take their result from the held contents during the call but hand it
 * over later.
 */
#include "platform/fake/FakeClipboard.hpp"

#include <QBuffer>
#include <QPointer>

namespace qm {

void FakeClipboard::readWithin(ClipboardTypePicker pick, qsizetype totalBytes, ClipboardReadTerms, QObject* context,
                               std::function<void(ClipboardReadResult)> done)
{
    ++reads_;
    ClipboardReadResult result = ClipboardContents{};
    if (failure_) {
        // The failure stays set after use, so reads go on failing until failReads() is given
        // nullopt.
        result = *failure_;
    } else {
        result = readHeld(contents_, pick, totalBytes);
    }
    // The result is already fixed here: contents replaced before the queued call runs don't alter
    // this answer. The guarded pointer keeps done from running once the context is gone.
    QPointer<QObject> receiver(context);
    QMetaObject::invokeMethod(
        context,
        [receiver, done = std::move(done), result = std::move(result)] {
            if (receiver)
                done(result);
        },
        Qt::QueuedConnection);
}

void FakeClipboard::countChange()
{
    ++changeCount_;
    // As the real clipboard: announced on a later turn of the event loop.
    QMetaObject::invokeMethod(this, &Clipboard::changed, Qt::QueuedConnection);
}

void FakeClipboard::replace(ClipboardContents contents)
{
    contents_ = std::move(contents);
    countChange();
}

void FakeClipboard::serve()
{
    ++served_;
    QMetaObject::invokeMethod(this, &Clipboard::served, Qt::QueuedConnection);
}

void FakeClipboard::setContents(ClipboardContents contents) { replace(std::move(contents)); }

void FakeClipboard::write(const ClipboardContents& contents)
{
    writes_ << contents;
    replace(contents);
}

void FakeClipboard::writeText(const QString& text)
{
    written_ << text;
    write(ClipboardContents::ofText(text));
}

void FakeClipboard::writeImage(const QImage& image)
{
    images_ << image;
    QByteArray png;
    QBuffer buffer(&png);
    image.save(&buffer, "PNG");
    write(ClipboardContents::ofImage(QStringLiteral("image/png"), png));
}

void FakeClipboard::writeFileURLs(const QList<QUrl>& urls)
{
    fileURLs_ << urls;
    write(ClipboardContents::ofFileURLs(urls));
}

} // namespace qm
