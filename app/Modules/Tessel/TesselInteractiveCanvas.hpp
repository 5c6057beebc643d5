#pragma once

#include "app/Modules/Tessel/TesselDragMode.hpp"
#include "core/Engines/Rect.hpp"
#include "core/Engines/TesselFreeformSelection.hpp"
#include "core/Engines/TesselGridSelection.hpp"

#include <QPixmap>
#include <QPointF>
#include <QWidget>
#include <functional>
#include <optional>
#include <tuple>

namespace qm {

// The grid of cells the user drags a range on: whole cells (grid snap), or any
// rectangle in free drag or while Option or Shift is held. The two active ranges belong
// to the host (it sets them; the canvas reports its edits through selectionsChanged and
// the callbacks); at most one is set by the canvas at a time. Coordinates are the
// canvas's own, origin top-left.
class TesselInteractiveCanvas final : public QWidget {
    Q_OBJECT
public:
    static constexpr double gridSpacing = 5;
    static constexpr double minimumCellSide = 6;
    static constexpr double minimumMarqueeSide = 12;

    struct MarqueeVisual {
        QRectF rect; // canvas coordinates
        QString label;
        bool isFreeform = false;
        bool operator==(const MarqueeVisual&) const = default;
    };

    TesselInteractiveCanvas(int cols, int rows, TesselDragMode mode, bool commitsOnMouseUp, bool allowsHoverGridPreview,
                            QWidget* parent = nullptr);

    int cols() const { return cols_; }
    int rows() const { return rows_; }
    void setGrid(int cols, int rows);
    TesselDragMode mode() const { return mode_; }
    void setMode(TesselDragMode mode);

    const std::optional<TesselGridSelection>& activeGridSelection() const { return grid_; }
    const std::optional<TesselFreeformSelection>& activeFreeformSelection() const { return free_; }
    // The host's writes; they emit nothing.
    void setActiveGridSelection(const std::optional<TesselGridSelection>& selection);
    void setActiveFreeformSelection(const std::optional<TesselFreeformSelection>& selection);

    std::function<void(const std::optional<TesselGridSelection>&)> onPreviewGrid;
    std::function<void(const std::optional<TesselFreeformSelection>&)> onPreviewFreeform;
    std::function<void(const TesselGridSelection&)> onCommitGrid;
    std::function<void(const TesselFreeformSelection&)> onCommitFreeform;
    // The keyboard modifiers held now, read at every pointer event (the whole desktop's
    // state, not the event's).
    std::function<Qt::KeyboardModifiers()> modifierSource;

    bool isDragging() const { return isDragging_; }
    bool dragIsFreeform() const { return dragIsFreeform_; }

    // The drawn cell size (never below 6 points).
    QSizeF cellSize() const;
    bool isCellSelected(int col, int row) const;
    bool isShowingFreeformMarquee() const;
    std::optional<MarqueeVisual> resolvedMarqueeRect() const;

    // The pointer events, in canvas coordinates (also what the mouse handlers call).
    void dragChanged(QPointF start, QPointF current);
    void dragEnded(QPointF start, QPointF current);
    void hoverMoved(QPointF point);

    QSize sizeHint() const override { return {436, 214}; }

signals:
    // The canvas changed one of the active ranges.
    void selectionsChanged();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    struct Picked {
        bool freeform;
        std::optional<TesselGridSelection> grid;
        std::optional<TesselFreeformSelection> free;
    };
    Picked pick(QPointF start, QPointF current);
    QPointF clamped(QPointF point) const;
    QRectF cellBox(int col, int row) const;
    const QPixmap& restingGrid();
    bool freeModifierHeld() const;

    int cols_;
    int rows_;
    TesselDragMode mode_;
    const bool commitsOnMouseUp_;
    const bool allowsHoverGridPreview_;
    std::optional<TesselGridSelection> grid_;
    std::optional<TesselFreeformSelection> free_;
    bool isDragging_ = false;
    bool dragIsFreeform_ = false;
    std::optional<QPointF> dragStart_;
    QPixmap restingGrid_;
    std::tuple<QSize, int, int, TesselDragMode, bool, qreal> restingKey_;
};

} // namespace qm
