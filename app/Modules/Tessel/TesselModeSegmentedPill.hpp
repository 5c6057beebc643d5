#pragma once

#include "app/Modules/Tessel/TesselDragMode.hpp"

#include <QWidget>

class QAbstractButton;

namespace qm {

class SpringValue;

// The two-segment switch between "Grid Snap" and "Free Drag": the accent capsule under
// the chosen segment springs across to the other one.
class TesselModeSegmentedPill final : public QWidget {
    Q_OBJECT
public:
    explicit TesselModeSegmentedPill(TesselDragMode mode, QWidget* parent = nullptr);

    TesselDragMode mode() const { return mode_; }
    // Changes the shown mode; emits modeChanged only for a new mode.
    void setMode(TesselDragMode mode);
    QAbstractButton* button(TesselDragMode mode) const;

signals:
    void modeChanged(qm::TesselDragMode mode);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    TesselDragMode mode_;
    SpringValue* selection_; // 0 under "Grid Snap", 1 under "Free Drag"
    QAbstractButton* gridButton_;
    QAbstractButton* freeButton_;
};

} // namespace qm
