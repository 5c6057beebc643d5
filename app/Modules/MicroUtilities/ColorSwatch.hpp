#pragma once

#include <QAbstractButton>
#include <QColor>
#include <optional>

namespace qm {

// A colour drawn as a rounded square or a circle with a hairline edge inside it; the
// colour's alpha shows as translucency. Without a colour it shows the accent. Clickable
// only where a caller connects it (the recent picks).
class ColorSwatch final : public QAbstractButton {
    Q_OBJECT
public:
    enum class Shape : std::uint8_t {
        roundedSquare,
        circle
    };

    ColorSwatch(Shape shape, int side, QWidget* parent = nullptr);

    void setColor(std::optional<QColor> color);
    const std::optional<QColor>& color() const { return color_; }
    // The colour painted now (the accent without a colour of its own).
    QColor paintedColor() const;

    QSize sizeHint() const override { return {side_, side_}; }
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Shape shape_;
    int side_;
    std::optional<QColor> color_;
};

} // namespace qm
