#pragma once

#include <cstdint>
#include <vector>

// The program's tray glyph as pixels, drawn without Qt so the launcher can show it before
// Qt is loaded and the tray application draws the very same picture.
namespace qm::ProgramIconPixels {

// A 2 x 2 grid of rounded squares in near white inside a dark outline, `edge` pixels
// square, anti-aliased by coverage. Premultiplied ARGB32 (0xAARRGGBB), row by row.
std::vector<std::uint32_t> render(int edge);

// The dark outline's width at `edge`, the same for every outlined tray symbol: the glyph
// is inset by it on every side.
int outlineWidth(int edge);

// `art` (premultiplied) laid over an opaque `background` pixel: for trays without an
// alpha channel, where the icon is drawn over what the tray shows behind it.
std::uint32_t over(std::uint32_t art, std::uint32_t background);

} // namespace qm::ProgramIconPixels
