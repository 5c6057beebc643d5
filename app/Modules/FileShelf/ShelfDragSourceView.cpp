#include "app/Modules/FileShelf/ShelfDragSourceView.hpp"

#include <QDrag>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <algorithm>
#include <cmath>

namespace qm {

ShelfDragSourceView::ShelfDragSourceView(QWidget* parent) : QWidget(parent)
{
    performDrag = [this](const ShelfDrag& drag) { runPlatformDrag(drag); };
}

QPoint ShelfDragSourceView::previewOffset(int index)
{
    const int step = std::min(index, previewPositions - 1) * previewStep;
    return {step, step};
}

QList<QUrl> ShelfDragSourceView::existingFiles(const QList<QUrl>& urls)
{
    QList<QUrl> existing;
    for (const QUrl& url : urls) {
        if (url.isLocalFile() && QFileInfo::exists(url.toLocalFile())) {
            existing << url;
        }
    }
    return existing;
}

QPixmap ShelfDragSourceView::composePreview(const QList<QUrl>& files, const std::optional<QIcon>& icon,
                                            qreal devicePixelRatio)
{
    const int extent = previewIconSize + previewOffset(static_cast<int>(files.size()) - 1).x();
    QPixmap picture(QSize(extent, extent) * devicePixelRatio);
    picture.setDevicePixelRatio(devicePixelRatio);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    static const QFileIconProvider provider;
    for (int i = 0; i < files.size(); ++i) {
        const QIcon each = icon ? *icon : provider.icon(QFileInfo(files.at(i).toLocalFile()));
        each.paint(&painter, QRect(previewOffset(i), QSize(previewIconSize, previewIconSize)));
    }
    return picture;
}

void ShelfDragSourceView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    mouseDownPoint_ = event->position();
    event->accept();
}

void ShelfDragSourceView::mouseMoveEvent(QMouseEvent* event)
{
    if (!(event->buttons() & Qt::LeftButton)) {
        QWidget::mouseMoveEvent(event);
        return;
    }
    event->accept();
    const QList<QUrl> files = existingFiles(urls_);
    if (files.isEmpty()) {
        return; // the release stays a tap
    }
    if (mouseDownPoint_) {
        const QPointF d = event->position() - *mouseDownPoint_;
        if (std::hypot(d.x(), d.y()) < dragDistance) {
            return;
        }
    }
    mouseDownPoint_.reset();
    startDrag(files);
}

void ShelfDragSourceView::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    event->accept();
    const bool tapped = mouseDownPoint_.has_value();
    mouseDownPoint_.reset();
    if (tapped && onTap) {
        onTap();
    }
}

void ShelfDragSourceView::startDrag(const QList<QUrl>& files)
{
    if (performDrag) {
        performDrag(ShelfDrag{files, composePreview(files, previewIcon_, devicePixelRatioF())});
    }
}

void ShelfDragSourceView::runPlatformDrag(const ShelfDrag& drag)
{
    auto* mime = new QMimeData;
    mime->setUrls(drag.urls);
    auto* platformDrag = new QDrag(this);
    platformDrag->setMimeData(mime);
    platformDrag->setPixmap(drag.pixmap);
    platformDrag->setHotSpot(QPoint(previewIconSize / 2, previewIconSize / 2));
    // Outside the program a drop copies; the shelf keeps its items and their files.
    platformDrag->exec(Qt::CopyAction, Qt::CopyAction);
}

} // namespace qm
