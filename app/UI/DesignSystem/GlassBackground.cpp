/*
 * Paints a tinted panel background, choosing its colour at paint time from the material, the
 * appearance, the window's active state and whether the window can show transparency. Setters only
 * store a value and ask for a repaint, so nothing derived is kept in step by hand. Painting goes
 * through a cached picture, which is dropped when the widget hides. A glass nested at any depth in
 * another paints nothing and leaves the outer one visible.
 */
#include "app/UI/DesignSystem/GlassBackground.hpp"

#include "app/UI/DesignSystem/QuietAppearance.hpp"
#include "app/UI/DesignSystem/QuietPalette.hpp"

#include <QEvent>
#include <QPainter>
#include <QPainterPath>

namespace qm {

namespace {

// Colour channels and opacity from 0 to 1; light and dark share one opacity.
struct Tint {
    double light[3];
    double dark[3];
    double alpha;
};

Tint tintOf(GlassBackground::Material material)
{
    switch (material) {
    case GlassBackground::Material::hudWindow:
        return {{0.957, 0.951, 0.937}, {0.118, 0.122, 0.133}, 0.93};
    case GlassBackground::Material::popover:
        return {{0.969, 0.963, 0.951}, {0.137, 0.141, 0.153}, 0.95};
    case GlassBackground::Material::sidebar:
        return {{0.929, 0.922, 0.906}, {0.106, 0.110, 0.122}, 0.96};
    case GlassBackground::Material::windowBackground:
        return {{0.969, 0.961, 0.941}, {0.086, 0.090, 0.102}, 1.0};
    }
    // Reached only by a value outside the enumerators; it gets the same tint as hudWindow.
    return {{0.957, 0.951, 0.937}, {0.118, 0.122, 0.133}, 0.93};
}

} // namespace

GlassBackground::GlassBackground(Material material, BlendingMode blendingMode, State state, QWidget* parent)
    : QWidget(parent), material_(material), blendingMode_(blendingMode), state_(state)
{
    apply();
}

void GlassBackground::setMaterial(Material material)
{
    material_ = material;
    apply();
}

void GlassBackground::setBlendingMode(BlendingMode blendingMode)
{
    blendingMode_ = blendingMode;
    apply();
}

void GlassBackground::setState(State state)
{
    state_ = state;
    apply();
}

void GlassBackground::setCornerRadius(double radius)
{
    cornerRadius_ = radius;
    update();
}

// The one step shared by the constructor and the three state setters. A repaint is enough because
// fillColor() reads the fields afresh.
void GlassBackground::apply() { update(); }

QColor GlassBackground::fillColor() const
{
    const bool dark = QuietAppearance::isDark(this);
    const Tint tint = tintOf(material_);
    const double* rgb = dark ? tint.dark : tint.light;
    const bool windowActive = window() != nullptr && window()->isActiveWindow();
    // An explicit active or inactive state ignores the window; only followsWindowActiveState looks
    // at it.
    const bool inactive = state_ == State::inactive || (state_ == State::followsWindowActiveState && !windowActive);
    const bool translucent = window() != nullptr && window()->testAttribute(Qt::WA_TranslucentBackground);
    // Without a translucent window, or when blending within the window, the fill is opaque
    // whatever the material's own opacity.
    double alpha = translucent && blendingMode_ == BlendingMode::behindWindow ? tint.alpha : 1.0;
    // Inactive glass is slightly denser: hudWindow goes from 0.93 to 0.97. The cap keeps an
    // already opaque fill at 1.0, the top of the range setRgbF accepts.
    if (inactive)
        alpha = std::min(1.0, alpha + 0.04);
    QColor color;
    color.setRgbF(static_cast<float>(rgb[0]), static_cast<float>(rgb[1]), static_cast<float>(rgb[2]),
                  static_cast<float>(alpha));
    return color;
}

void GlassBackground::changeEvent(QEvent* event)
{
    // A material that follows the window's active state redraws when it changes.
    if (event->type() == QEvent::ActivationChange && state_ == State::followsWindowActiveState)
        update();
    QWidget::changeEvent(event);
}

bool GlassBackground::paintsMaterial() const
{
    // Glass inside glass (a view hosted in a floating panel) would hide the outer edge.
    for (const QWidget* ancestor = parentWidget(); ancestor != nullptr; ancestor = ancestor->parentWidget()) {
        // Checks the whole parent chain, since the outer glass need not be the direct parent.
        if (qobject_cast<const GlassBackground*>(ancestor) != nullptr)
            return false;
    }
    return true;
}

void GlassBackground::paintEvent(QPaintEvent*)
{
    if (!paintsMaterial())
        return;
    QPainter painter(this);
    const bool dark = QuietAppearance::isDark(this);
    const QColor fill = fillColor();
    const QColor border = QuietPalette::hairlineBorder(QuietAppearance::appearancePalette(this));
    const double radius = cornerRadius_;
    const QRectF area = QRectF(rect());
    // The key and the size cover every value the lambda draws with. Anything new it comes to
    // depend on must join the key, or a picture made with the old value could be reused.
    picture_.draw(painter, QPoint(0, 0), size(), {fill, border, radius, dark}, [&](QPainter& glass) {
        QPainterPath shape;
        if (radius > 0)
            shape.addRoundedRect(area, radius, radius);
        else
            shape.addRect(area);
        glass.fillPath(shape, fill);

        // A faint sheen towards the top edge, as light falls on glass.
        QLinearGradient sheen(area.topLeft(), QPointF(area.left(), area.top() + std::min(area.height(), 120.0)));
        // The sheen is weaker in dark mode, where white stands out more, and fades out within 120
        // pixels or the panel's height, whichever is less.
        sheen.setColorAt(0, QColor(255, 255, 255, dark ? 10 : 40));
        sheen.setColorAt(1, QColor(255, 255, 255, 0));
        glass.fillPath(shape, sheen);

        if (radius > 0) {
            QPainterPath edge;
            // A one-pixel pen straddles its path, so half a pixel of inset keeps the line inside
            // the widget. The radius shrinks by the same half to stay parallel to the outer
            // corner.
            edge.addRoundedRect(area.adjusted(0.5, 0.5, -0.5, -0.5), radius - 0.5, radius - 0.5);
            glass.strokePath(edge, QPen(border, 1.0));
        }
    });
}

void GlassBackground::hideEvent(QHideEvent* event)
{
    picture_.clear();
    QWidget::hideEvent(event);
}

} // namespace qm
