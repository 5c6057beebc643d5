#pragma once

namespace qm {

// A rectangle of four doubles in whichever coordinate space the caller works in
// (the core's screen geometry is bottom-left, y up). A negative width or height is
// allowed; the min/max accessors read the standardised rectangle.
struct Rect {
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;

    // The same area with a non-negative width and height.
    constexpr Rect standardized() const
    {
        Rect r = *this;
        if (r.width < 0) {
            r.x += r.width;
            r.width = -r.width;
        }
        if (r.height < 0) {
            r.y += r.height;
            r.height = -r.height;
        }
        return r;
    }

    constexpr double minX() const { return standardized().x; }
    constexpr double minY() const { return standardized().y; }
    constexpr double maxX() const
    {
        const Rect r = standardized();
        return r.x + r.width;
    }
    constexpr double maxY() const
    {
        const Rect r = standardized();
        return r.y + r.height;
    }

    constexpr bool operator==(const Rect&) const = default;
};

} // namespace qm
