#include "platform/x11/X11Clipboard.hpp"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

namespace qm {

X11Clipboard::X11Clipboard(QObject* parent) : Clipboard(parent)
{
    connect(QGuiApplication::clipboard(), &QClipboard::dataChanged, this, [this] { ++changeCount_; });
}

void X11Clipboard::write(const std::function<void(QClipboard&)>& put)
{
    const std::uint64_t before = changeCount_;
    put(*QGuiApplication::clipboard());
    // Our own write must count even where Qt reports it late or not at all.
    if (changeCount_ == before) {
        ++changeCount_;
    }
}

void X11Clipboard::writeText(const QString& text)
{
    write([&](QClipboard& clipboard) { clipboard.setText(text, QClipboard::Clipboard); });
}

void X11Clipboard::writeImage(const QImage& image)
{
    write([&](QClipboard& clipboard) { clipboard.setImage(image, QClipboard::Clipboard); });
}

void X11Clipboard::writeFileURLs(const QList<QUrl>& urls)
{
    write([&](QClipboard& clipboard) {
        auto* data = new QMimeData;
        data->setUrls(urls);
        QStringList paths;
        for (const QUrl& url : urls)
            paths << (url.isLocalFile() ? url.toLocalFile() : url.toString());
        data->setText(paths.join(u'\n'));
        clipboard.setMimeData(data, QClipboard::Clipboard);
    });
}

} // namespace qm
