#pragma once

#include <QColor>
#include <QWidget>

namespace qm {

// A page's colour as a small filled circle (the settings page's rows).
class NoteColorDot final : public QWidget {
    Q_OBJECT

public:
    explicit NoteColorDot(int diameter, QWidget* parent = nullptr);

    QColor color() const { return color_; }
    void setColor(const QColor& color);

    QSize sizeHint() const override { return {diameter_, diameter_}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int diameter_;
    QColor color_;
};

} // namespace qm
