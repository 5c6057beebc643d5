#pragma once

#include "app/UI/DesignSystem/PaintCache.hpp"

#include <QColor>
#include <QWidget>
#include <cstdint>
#include <tuple>

namespace qm {

// The material behind floating panels and the popover. There is no blur behind windows
// on X11, so the material is a tinted, slightly translucent fill (opaque when the window
// has no alpha channel) with a hairline edge. Children are the panel's content.
class GlassBackground : public QWidget {
    Q_OBJECT

public:
    // Values keep the platform numbering of the glass materials.
    enum class Material : std::uint8_t {
        popover = 6,
        sidebar = 7,
        windowBackground = 12,
        hudWindow = 13
    };
    enum class BlendingMode : std::uint8_t {
        behindWindow = 0,
        withinWindow = 1
    };
    enum class State : std::uint8_t {
        followsWindowActiveState = 0,
        active = 1,
        inactive = 2
    };

    explicit GlassBackground(Material material = Material::hudWindow,
                             BlendingMode blendingMode = BlendingMode::behindWindow, State state = State::active,
                             QWidget* parent = nullptr);

    Material material() const { return material_; }
    BlendingMode blendingMode() const { return blendingMode_; }
    State state() const { return state_; }
    // Each setter re-applies all three, like a fresh view would.
    void setMaterial(Material material);
    void setBlendingMode(BlendingMode blendingMode);
    void setState(State state);
    // Rounded corners and the hairline edge, for panels drawn as their own shape.
    void setCornerRadius(double radius);
    double cornerRadius() const { return cornerRadius_; }

    // The fill for the current appearance; alpha below 1 only on translucent windows.
    QColor fillColor() const;
    // False when it stands on another glass already (a view inside a floating panel).
    bool paintsMaterial() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void apply();

    Material material_;
    BlendingMode blendingMode_;
    State state_;
    double cornerRadius_ = 0;
    // Fill, edge, corner radius, dark appearance.
    PaintCache<std::tuple<QColor, QColor, double, bool>> picture_;
};

} // namespace qm
