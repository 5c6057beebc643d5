#pragma once

#include "app/Modules/FileShelf/ShelfDrag.hpp"
#include "app/Modules/FileShelf/ShelfDragGesture.hpp"

#include <QIcon>
#include <QList>
#include <QUrl>
#include <QWidget>
#include <functional>
#include <optional>

namespace qm {

// A part of the shelf that files are dragged out of ("Drag All"): a press followed by a
// movement of at least 3 points drags every listed file that still exists, as a copy; a
// press released before that is a tap. The files are asked for only when a drag starts,
// so a shelf of thousands costs nothing until then. The end of a drag removes and deletes
// nothing. Draws nothing itself: subclasses give it its look.
class ShelfDragSourceView : public QWidget {
    Q_OBJECT
public:
    explicit ShelfDragSourceView(QWidget* parent = nullptr);

    // The files a drag carries, in order.
    std::function<QList<QUrl>()> urls;
    // The picture of each file in the drag; absent: each file's own icon.
    std::function<std::optional<QIcon>()> previewIcon;
    std::function<void()> onTap;
    // Runs the platform drag; the default copies the files (ShelfDrag::run).
    std::function<void(const ShelfDrag&)> performDrag;

    bool isPressed() const { return gesture_.isPressed(); }

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    ShelfDragGesture gesture_;
};

} // namespace qm
