#pragma once

#include <QAbstractButton>
#include <QColor>

namespace qm {

// One page's coloured dot in the scratchpad's header: 14 px with a ring when selected,
// else 11 px, faint while the page is blank.
class NoteDotButton final : public QAbstractButton {
    Q_OBJECT

public:
    static constexpr int frame = 22;
    static constexpr double selectedDiameter = 14;
    static constexpr double diameter = 11;
    static constexpr double ringDiameter = 20;

    explicit NoteDotButton(QWidget* parent = nullptr);

    void setLook(const QColor& color, bool selected, bool hasContent);
    QColor color() const { return color_; }
    bool isSelected() const { return selected_; }
    bool hasContent() const { return hasContent_; }
    // What is drawn now: the dot's diameter and opacity.
    double dotDiameter() const { return selected_ ? selectedDiameter : diameter; }
    double dotOpacity() const { return selected_ || hasContent_ ? 0.95 : 0.42; }

    QSize sizeHint() const override { return {frame, frame}; }
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor color_;
    bool selected_ = false;
    bool hasContent_ = false;
};

} // namespace qm
