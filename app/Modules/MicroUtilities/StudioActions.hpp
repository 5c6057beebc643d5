#pragma once

#include <QString>
#include <functional>

namespace qm {

// What the studio's views hand back to the runtime.
struct StudioActions {
    std::function<void(const QString&)> copyOutput; // onto the clipboard with the toast
    std::function<void()> pickColor;                // the screen colour sampler
    std::function<void()> close;                    // the studio panel
};

} // namespace qm
