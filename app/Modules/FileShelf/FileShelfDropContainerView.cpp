/*
 * Accepts or refuses a drag when it enters, by the formats it offers, and forces the copy action
 * at each stage. The owner takes part through three callbacks, each of which may be unset;
 * entering and leaving are reported in pairs for an accepted drag, with a drop counting as
 * leaving.
 */
#include "app/Modules/FileShelf/FileShelfDropContainerView.hpp"

#include <QDragEnterEvent>
#include <QMimeData>

namespace qm {

FileShelfDropContainerView::FileShelfDropContainerView(QWidget* parent) : QWidget(parent) { setAcceptDrops(true); }

const QStringList& FileShelfDropContainerView::acceptedTypes()
{
    static const QStringList types = {QStringLiteral("text/uri-list"), QStringLiteral("image/png"),
                                      QStringLiteral("image/tiff"), QStringLiteral("text/plain")};
    return types;
}

bool FileShelfDropContainerView::offersAcceptedType(const QMimeData& data)
{
    if (data.hasUrls() || data.hasImage() || data.hasText()) {
        return true;
    }
    const QStringList formats = data.formats();
    for (const QString& format : formats) {
        // "text/plain;charset=utf-8" is plain text.
        const QStringView type = QStringView(format).left(format.indexOf(QLatin1Char(';')));
        // Without a semicolon `indexOf` gives -1, for which `left` keeps the whole format.
        if (acceptedTypes().contains(type.trimmed().toString())) {
            return true;
        }
    }
    return false;
}

void FileShelfDropContainerView::dragEnterEvent(QDragEnterEvent* event)
{
    if (!event->mimeData() || !offersAcceptedType(*event->mimeData())) {
        event->ignore();
        return;
    }
    event->setDropAction(Qt::CopyAction);
    event->accept();
    if (onDragEntered) {
        onDragEntered();
    }
}

void FileShelfDropContainerView::dragMoveEvent(QDragMoveEvent* event)
{
    // No second look at the formats: Qt sends moves only once the enter event was accepted.
    event->setDropAction(Qt::CopyAction);
    event->accept();
}

void FileShelfDropContainerView::dragLeaveEvent(QDragLeaveEvent* event)
{
    event->accept();
    if (onDragExited) {
        onDragExited();
    }
}

void FileShelfDropContainerView::dropEvent(QDropEvent* event)
{
    // Without an owner's callback nothing is taken, and the drop is ignored.
    const bool taken = onDropPasteboard && event->mimeData() && onDropPasteboard(*event->mimeData());
    // Qt sends no leave event after a drop, so the exit is reported here, whether or not anything
    // was taken.
    if (onDragExited) {
        onDragExited();
    }
    if (taken) {
        event->setDropAction(Qt::CopyAction);
        event->accept();
    } else {
        event->ignore();
    }
}

} // namespace qm
