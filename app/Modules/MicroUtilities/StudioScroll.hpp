#pragma once

class QScrollArea;
class QWidget;

namespace qm::StudioScroll {

// A clear scroll area without a frame or scroll indicators (the wheel still scrolls),
// its content stretched across the other direction.
QScrollArea* vertical(QWidget* parent);
QScrollArea* horizontal(QWidget* parent);

} // namespace qm::StudioScroll
