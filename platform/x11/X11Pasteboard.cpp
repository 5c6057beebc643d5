#include "platform/x11/X11Pasteboard.hpp"

#include <QClipboard>
#include <QGuiApplication>

namespace qm {

X11Pasteboard::X11Pasteboard(QObject* parent)
    : Pasteboard(parent)
{
    connect(QGuiApplication::clipboard(), &QClipboard::dataChanged, this, [this] { ++changeCount_; });
}

void X11Pasteboard::writeText(const QString& text)
{
    const std::uint64_t before = changeCount_;
    QGuiApplication::clipboard()->setText(text, QClipboard::Clipboard);
    // Our own write must count even where Qt reports it late or not at all.
    if (changeCount_ == before) {
        ++changeCount_;
    }
}

} // namespace qm
