#pragma once

#include "app/UI/DesignSystem/GlassBackground.hpp"

namespace qm {

// Stacking of a panel among other panels of the program (raw values as documented).
enum class PanelLevel : int {
    normal = 0,
    floating = 3,
    modalPanel = 8,
    statusBar = 25,
    popUpMenu = 101,
    screenSaver = 1000,
};

// The look and behaviour of one floating panel; every field is given by its owner.
struct FloatingPanelConfiguration {
    GlassBackground::Material material;         // the glass that fills the panel
    GlassBackground::BlendingMode blendingMode; // of that glass
    PanelLevel level;
    double cornerRadius;        // points; the content is clipped to it
    bool dismissOnEscape;       // Escape pressed in the panel dismisses it
    bool dismissOnOutsideClick; // a mouse press outside the panel dismisses it
    bool canBecomeKey;          // the panel may take the keyboard; the default of show's makeKey
    bool animatesScaleAndFade;  // fade in on show and out on dismissal (opacity only)

    bool operator==(const FloatingPanelConfiguration&) const = default;
};

} // namespace qm
