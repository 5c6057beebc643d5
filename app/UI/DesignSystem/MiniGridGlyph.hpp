#pragma once

#include "core/Storage/TesselPreset.hpp"

#include <QWidget>

namespace qm {

// A tiny picture of a rectangle (a grid preset's, a workspace window's) inside a frame
// standing for the screen, drawn at whatever size its host gives it.
class MiniGridGlyph final : public QWidget {
    Q_OBJECT
public:
    struct Fractions {
        double col = 0;
        double row = 0;
        double width = 0;
        double height = 0;
        bool operator==(const Fractions&) const = default;
    };

    explicit MiniGridGlyph(const TesselPreset& preset, QWidget* parent = nullptr);
    explicit MiniGridGlyph(const Fractions& fractions, QWidget* parent = nullptr);

    const Fractions& fractions() const { return fractions_; }
    void setFractions(const Fractions& fractions);
    // The filled area for a glyph of `size`: at least 3 × 3, inset 1 from the frame.
    static QRectF areaRect(const Fractions& fractions, QSizeF size);
    static Fractions fractionsOf(const TesselPreset& preset);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Fractions fractions_;
};

} // namespace qm
