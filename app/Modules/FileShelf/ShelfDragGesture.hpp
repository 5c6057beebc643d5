#pragma once

#include <QPointF>
#include <optional>

namespace qm {

// A press on something the shelf drags files out of, told apart from a tap: a movement of
// at least 3 points from the press starts the drag; a release before the drag starts is a
// tap, also after any movement when no file was left to drag. A value.
class ShelfDragGesture {
public:
    static constexpr double dragDistance = 3;

    void press(QPointF at) { pressedAt_ = at; }
    // Whether a movement with the button held to `at` starts a drag (always, once one has
    // started since the press). The files are looked at only then.
    bool startsDrag(QPointF at) const;
    void dragStarted() { pressedAt_.reset(); }
    // True when the press ends as a tap.
    bool release();
    bool isPressed() const { return pressedAt_.has_value(); }

private:
    std::optional<QPointF> pressedAt_;
};

} // namespace qm
