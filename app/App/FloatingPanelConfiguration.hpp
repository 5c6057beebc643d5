#pragma once

namespace qm {

// The glass a panel stands on (raw values as stored by the documents).
enum class PanelMaterial : int {
    titlebar = 3,
    selection = 4,
    menu = 5,
    popover = 6,
    sidebar = 7,
    headerView = 10,
    sheet = 11,
    windowBackground = 12,
    hudWindow = 13,
    fullScreenUI = 15,
    toolTip = 17,
    contentBackground = 18,
    underWindowBackground = 21,
    underPageBackground = 22,
};

enum class PanelBlendingMode : int {
    behindWindow = 0,
    withinWindow = 1,
};

// Stacking of a panel among other panels of the program.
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
    PanelMaterial material;
    PanelBlendingMode blendingMode;
    PanelLevel level;
    double cornerRadius;       // points; the content is clipped to it
    bool dismissOnEscape;      // Escape pressed in the panel dismisses it
    bool dismissOnOutsideClick; // a mouse press outside the panel dismisses it
    bool canBecomeKey;         // the panel may take the keyboard; the default of show's makeKey
    bool animatesScaleAndFade; // fade in on show and out on dismissal (opacity only)

    bool operator==(const FloatingPanelConfiguration&) const = default;
};

} // namespace qm
