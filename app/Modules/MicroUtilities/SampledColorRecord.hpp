#pragma once

#include <QColor>
#include <QDateTime>
#include <QString>
#include <QUuid>

namespace qm {

// One colour taken from the screen, in sRGB components of 0 to 1, with its text forms.
// None of the texts carries the alpha. Two samples of the same pixel are two records.
class SampledColorRecord {
public:
    // Each component is clamped to 0…1; not-a-number becomes 0.
    SampledColorRecord(QUuid id, double red, double green, double blue, double alpha, QDateTime sampledAt);

    QUuid id() const { return id_; }
    double red() const { return red_; }
    double green() const { return green_; }
    double blue() const { return blue_; }
    double alpha() const { return alpha_; }
    QDateTime sampledAt() const { return sampledAt_; }

    QString hexString() const;          // "#FF8000"
    QString rgbString() const;          // "rgb(255, 128, 0)"
    QString hslString() const;          // "hsl(30, 100%, 50%)"
    QString swiftUIColorString() const; // "Color(red: 1.000, green: 0.500, blue: 0.000)"
    // The swatch colour, alpha included.
    QColor color() const;

    bool operator==(const SampledColorRecord&) const = default;

private:
    QUuid id_;
    double red_;
    double green_;
    double blue_;
    double alpha_;
    QDateTime sampledAt_;
};

} // namespace qm
