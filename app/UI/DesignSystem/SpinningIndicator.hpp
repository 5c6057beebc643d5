#pragma once

#include <QTimer>
#include <QWidget>

namespace qm {

// The small indeterminate progress indicator: twelve spokes around a centre, the bright
// one stepping round once a second. It turns only while it is on screen.
class SpinningIndicator final : public QWidget {
    Q_OBJECT

public:
    static constexpr int side = 16;
    static constexpr int spokes = 12;

    explicit SpinningIndicator(QWidget* parent = nullptr);

    bool isSpinning() const { return timer_.isActive(); }
    // The spoke drawn brightest now.
    int leadingSpoke() const { return step_; }

    QSize sizeHint() const override { return {side, side}; }
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    QTimer timer_;
    int step_ = 0;
};

} // namespace qm
