#pragma once

#include <QWidget>

namespace qm {

// A one-pixel separator line across its container, at an opacity of the separator colour.
class QuietDivider : public QWidget {
    Q_OBJECT

public:
    explicit QuietDivider(double opacity = 0.45, QWidget* parent = nullptr);

    QSize sizeHint() const override { return {1, 1}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    double opacity_;
};

} // namespace qm
