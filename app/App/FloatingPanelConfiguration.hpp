#pragma once

#include "app/UI/DesignSystem/GlassBackground.hpp"

namespace qm {

// The look and behaviour of one floating panel; every field is given by its owner.
struct FloatingPanelConfiguration {
    GlassBackground::Material material;         // the glass that fills the panel
    GlassBackground::BlendingMode blendingMode; // of that glass
    double cornerRadius;                        // points; the content is clipped to it
    bool dismissOnEscape;                       // Escape pressed in the panel dismisses it
    bool dismissOnOutsideClick;                 // a mouse press outside the panel dismisses it
    bool takesKeyboard;                         // the panel may take the keyboard; the default of show's takeKeyboard
    bool animatesScaleAndFade;                  // fade in on show and out on dismissal (opacity only)
    // A keep-above tool window under the window manager that takes the input focus when
    // shown, for a panel people type in at length; otherwise an unmanaged window that only
    // grabs the keyboard while it is up.
    bool managedWindow = false;

    bool operator==(const FloatingPanelConfiguration&) const = default;
};

} // namespace qm
