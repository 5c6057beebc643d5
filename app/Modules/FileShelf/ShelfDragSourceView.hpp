#pragma once

#include <QIcon>
#include <QList>
#include <QPixmap>
#include <QPoint>
#include <QUrl>
#include <QWidget>
#include <functional>
#include <optional>

namespace qm {

// What one drag out of the shelf carries: the files that still exist, in order, and the
// picture under the pointer (one icon per file, each offset by min(i, 4) x 3 points).
struct ShelfDrag {
    QList<QUrl> urls;
    QPixmap pixmap;
};

// The part of the shelf that files are dragged out of: a press followed by a movement
// of at least 3 points drags every listed file that still exists, as a copy; a press
// released before that is a tap. The end of a drag removes and deletes nothing. Draws
// nothing itself: subclasses and children give it its look.
class ShelfDragSourceView : public QWidget {
    Q_OBJECT
public:
    static constexpr double dragDistance = 3;
    static constexpr int previewIconSize = 32;
    static constexpr int previewStep = 3;
    static constexpr int previewPositions = 5;

    explicit ShelfDragSourceView(QWidget* parent = nullptr);

    void setURLs(QList<QUrl> urls) { urls_ = std::move(urls); }
    const QList<QUrl>& urls() const { return urls_; }
    // Absent: each file's own icon.
    void setPreviewIcon(std::optional<QIcon> icon) { previewIcon_ = std::move(icon); }
    std::function<void()> onTap;
    // Runs the platform drag (Qt's XDND); the default copies the files.
    std::function<void(const ShelfDrag&)> performDrag;

    bool isPressed() const { return mouseDownPoint_.has_value(); }

    // The top-left corner of the i-th file's icon in the drag picture.
    static QPoint previewOffset(int index);
    static QList<QUrl> existingFiles(const QList<QUrl>& urls);
    // Icons of `files` (or `icon` for each) stacked at their offsets.
    static QPixmap composePreview(const QList<QUrl>& files, const std::optional<QIcon>& icon, qreal devicePixelRatio);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void startDrag(const QList<QUrl>& files);
    void runPlatformDrag(const ShelfDrag& drag);

    QList<QUrl> urls_;
    std::optional<QIcon> previewIcon_;
    std::optional<QPointF> mouseDownPoint_;
};

} // namespace qm
