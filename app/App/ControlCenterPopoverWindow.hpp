#pragma once

#include <QElapsedTimer>
#include <QRect>
#include <QWidget>

namespace qm {

// The frameless popup that holds the control centre under the tray icon. A press
// outside closes it (Qt's popup behaviour); the press that closed it may be the tray
// icon's own click, which must then not open it again.
class ControlCenterPopoverWindow final : public QWidget {
    Q_OBJECT

public:
    explicit ControlCenterPopoverWindow(QWidget* content, QSize size);

    // Under `anchor` (the tray icon's rectangle), or at `cursor` when the anchor is empty;
    // kept inside `available` (the screen's work area).
    static QPoint placement(const QRect& anchor, const QPoint& cursor, const QRect& available, QSize size);

    // True within a moment of a press outside that closed it: that press may be the one
    // about to reach the tray icon.
    bool justClosedByOutsidePress() const;

protected:
    void mousePressEvent(QMouseEvent* event) override;

private:
    QElapsedTimer sinceOutsidePress_;
};

} // namespace qm
