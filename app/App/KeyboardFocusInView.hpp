#pragma once

#include "app/App/ApplicationEventFilter.hpp"

class QWidget;

namespace qm {

// A control the keyboard reaches (Tab, Shift+Tab) is scrolled into view in every scroll
// area it lies in, whichever window holds it. Qt scrolls an area to the focus only when
// Tab moves within it; a Tab that comes in from outside (from a sheet's name field above
// its list, from the settings sidebar into a page) would land on a control scrolled out
// of sight, its focus ring unseen.
class KeyboardFocusInView final : public ApplicationEventFilter {
    Q_OBJECT
public:
    using ApplicationEventFilter::ApplicationEventFilter;

    // Scrolls each scroll area around `widget`, the innermost first, as little as shows it
    // with the room Qt's own Tab leaves around a control.
    static void reveal(QWidget& widget);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

} // namespace qm
