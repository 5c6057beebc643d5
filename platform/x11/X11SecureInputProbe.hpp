#pragma once

#include "platform/SecureInputProbe.hpp"

#include <QElapsedTimer>

typedef struct _XDisplay Display;

namespace qm {

class PanelWindowing;
class X11KeyboardTap;

// Another client's active keyboard grab stands for secure input: the recorded focus
// changes hint at it (mode "grab" until "ungrab"), and a keyboard grab of our own on a
// connection of its own settles it (AlreadyGrabbed or GrabFrozen: someone holds it).
class X11SecureInputProbe final : public SecureInputProbe {
public:
    // Both outlive the probe; `ownPanels` may be null.
    X11SecureInputProbe(X11KeyboardTap& tap, const PanelWindowing* ownPanels);
    ~X11SecureInputProbe() override;

    bool isSecureInputLikely() override;
    bool isSecureInputActive() override;

private:
    bool ownPanelHoldsKeyboard() const;

    X11KeyboardTap& tap_;
    const PanelWindowing* ownPanels_;
    Display* display_ = nullptr; // opened at the first question
    QElapsedTimer lastConfirmation_;
};

} // namespace qm
