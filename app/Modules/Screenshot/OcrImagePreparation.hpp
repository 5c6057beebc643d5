#pragma once

#include <QImage>

namespace qm {

// Screen text as Tesseract reads it best: grey, dark on white, full contrast, and
// small text enlarged.
namespace OcrImagePreparation {

// How tall (in pixels, top of the tallest letters to the bottom of the lowest) the
// models read a line best: Tesseract's Chinese models like it smaller than its English
// one, which also needs whole enlargement factors, as resampling by fractions closes the
// narrow gaps between some words ("over the").
struct Scaling {
    double lineHeight;
    bool wholeFactor;
};
inline constexpr Scaling forChinese{32, false};
inline constexpr Scaling forLatin{64, true};
inline constexpr double largestScale = 4;
inline constexpr int padding = 16;

struct Prepared {
    QImage image; // Format_Grayscale8, dark text on white, padded
    double scale = 1;
    bool inverted = false;
};

// Light text on a dark ground (the border's median is dark) is inverted; the ground is
// stretched to white and the darkest ink to black; when the typical line is shorter than
// the scaling's height the picture is enlarged to reach it (by a whole factor when the
// scaling says so; at most 4 ×, never shrunk); a white margin goes round it. A null
// picture gives a null result.
Prepared prepare(const QImage& source, Scaling scaling);
// The median height of the runs of rows that hold ink; 0 without ink.
int typicalLineHeight(const QImage& grey);

} // namespace OcrImagePreparation
} // namespace qm
