#pragma once

#include <QAbstractButton>

class QHBoxLayout;

namespace qm {

class SpringValue;

// A row of a control-centre card that acts as one button: its content is laid out in
// `row()`, and a soft fill shows while the pointer is over it.
class HoverRowButton final : public QAbstractButton {
    Q_OBJECT

public:
    explicit HoverRowButton(QWidget* parent = nullptr);

    QHBoxLayout* row() const { return row_; }
    bool isHovered() const { return hovered_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    QHBoxLayout* row_;
    bool hovered_ = false;
    SpringValue* hover_;
};

} // namespace qm
