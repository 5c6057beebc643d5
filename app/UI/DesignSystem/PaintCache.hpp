#pragma once

#include <QPainter>
#include <QPixmap>
#include <QPixmapCache>
#include <QString>
#include <optional>
#include <utility>

namespace qm {

// What `paint` draws over a transparent `size` at `ratio`, antialiased.
template <class Paint> QPixmap paintedPicture(QSize size, qreal ratio, Paint&& paint)
{
    QPixmap picture(size * ratio);
    picture.setDevicePixelRatio(ratio);
    picture.fill(Qt::transparent);
    QPainter drawing(&picture);
    drawing.setRenderHint(QPainter::Antialiasing);
    std::forward<Paint>(paint)(drawing);
    drawing.end();
    return picture;
}

// A widget's drawing that seldom changes (a panel's glass, a card's fill), kept as a
// pixmap while its size, device pixel ratio and `Key` (what else the drawing depends on:
// colours, radius, state) stay the same. Filling a large antialiased shape hands its spans
// to worker threads, which costs a repaint more than everything else in it; a kept
// picture is copied in one go. A drawing is kept from its second time on: one made only
// once (a panel shown and closed) is not worth the fresh memory a picture takes.
template <class Key> class PaintCache {
public:
    // Draws `paint`'s picture of `size` with its top-left corner at `at`; `paint` draws
    // into a painter over a transparent `size`, antialiased.
    template <class Paint> void draw(QPainter& painter, QPoint at, QSize size, const Key& key, Paint&& paint)
    {
        if (size.isEmpty())
            return;
        const qreal ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
        const bool same = size == size_ && ratio == ratio_ && key == key_;
        if (!same) {
            pixmap_ = QPixmap();
            size_ = size;
            ratio_ = ratio;
            key_ = key;
            painter.save();
            painter.translate(at);
            painter.setRenderHint(QPainter::Antialiasing);
            std::forward<Paint>(paint)(painter);
            painter.restore();
            return;
        }
        if (pixmap_.isNull())
            pixmap_ = paintedPicture(size, ratio, std::forward<Paint>(paint));
        painter.drawPixmap(at, pixmap_);
    }

    // Gives the memory back (a hidden panel keeps no picture).
    void clear()
    {
        pixmap_ = QPixmap();
        key_.reset();
    }

private:
    QPixmap pixmap_;
    QSize size_;
    qreal ratio_ = 0;
    std::optional<Key> key_;
};

// The same for a picture that many widgets draw alike (the cards of a grid): kept once, in
// the process's pixmap cache, under `key` (which names everything the drawing depends on)
// with the size and device pixel ratio.
template <class Paint> void drawSharedPicture(QPainter& painter, QPoint at, QSize size, const QString& key, Paint&& paint)
{
    if (size.isEmpty())
        return;
    const qreal ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    const QString name =
        key + QStringLiteral("@%1x%2x%3").arg(size.width()).arg(size.height()).arg(ratio);
    QPixmap picture;
    if (!QPixmapCache::find(name, &picture)) {
        picture = paintedPicture(size, ratio, std::forward<Paint>(paint));
        QPixmapCache::insert(name, picture);
    }
    painter.drawPixmap(at, picture);
}

} // namespace qm
