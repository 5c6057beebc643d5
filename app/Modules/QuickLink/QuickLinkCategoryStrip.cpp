/*
 * Places a row of category chips from measured widths and keeps widgets for those in view. starts_
 * holds the start of each measured chip, unselected, and then where the next would start, so it
 * has one entry more than there are measured chips. The selected chip's extra width is kept apart
 * in selectedGrowth_, so a new selection leaves those measurements valid. New categories,
 * selection, resizing and scrolling lead to showChips, which measures up to the end of the view,
 * sets the scroll range and then drops, makes and places chips. A click is passed on as
 * categoryClicked; the selection changes when the owner sets it.
 */
#include "app/Modules/QuickLink/QuickLinkCategoryStrip.hpp"

#include "app/Modules/QuickLink/QuickLinkCategoryChip.hpp"

#include <QApplication>
#include <QScrollBar>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

namespace qm {

QuickLinkCategoryStrip::QuickLinkCategoryStrip(std::function<QString(const QString&)> title, QWidget* parent)
    : QAbstractScrollArea(parent)
    , title_(std::move(title))
    , plainMetrics_(QuickLinkCategoryChip::labelFont(false))
    , selectedMetrics_(QuickLinkCategoryChip::labelFont(true))
    , starts_{margins.left()}
{
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFocusPolicy(Qt::NoFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    viewport()->setAutoFillBackground(false);
    setStyleSheet(QStringLiteral("QAbstractScrollArea { background: transparent; }"));
    horizontalScrollBar()->setSingleStep(20);
}

QSize QuickLinkCategoryStrip::sizeHint() const
{
    // The height does not depend on the title, so an empty one will do. Taking the larger of both
    // fonts keeps the row's height the same whatever is selected.
    const int chip = std::max(QuickLinkCategoryChip::sizeFor(QString(), plainMetrics_).height(),
                              QuickLinkCategoryChip::sizeFor(QString(), selectedMetrics_).height());
    return {margins.left() + margins.right(), chip + margins.top() + margins.bottom()};
}

void QuickLinkCategoryStrip::setCategories(QStringList categories, const QString& selected)
{
    // An unchanged list keeps its measurements and widgets.
    if (categories != categories_) {
        categories_ = std::move(categories);
        starts_.assign(1, margins.left());
        dropChips();
    }
    // The old index may belong to another list. With -1, setSelectedCategory does not return
    // early, so the growth is worked out afresh and showChips runs.
    selected_ = -1;
    setSelectedCategory(selected);
}

void QuickLinkCategoryStrip::setSelectedCategory(const QString& category)
{
    const auto index = static_cast<int>(categories_.indexOf(category));
    // An unknown category gives -1 and goes on, which clears the selection and still places the
    // chips.
    if (index == selected_ && index >= 0)
        return;
    selected_ = index;
    // Must be zero before chipWidth is called: selected_ is already the new index, and the old
    // growth would be added to the plain width. A chip 60 wide plain and 64 selected then gives 4.
    selectedGrowth_ = 0;
    if (selected_ >= 0) {
        const int plain = chipWidth(selected_);
        selectedGrowth_ =
            QuickLinkCategoryChip::sizeFor(title_(categories_.at(selected_)), selectedMetrics_).width() - plain;
    }
    for (auto chip = chips_.cbegin(); chip != chips_.cend(); ++chip)
        chip.value()->setSelectedChip(chip.key() == selected_);
    showChips();
}

QList<QuickLinkCategoryChip*> QuickLinkCategoryStrip::shownChips() const { return chips_.values(); }

int QuickLinkCategoryStrip::chipWidth(int index)
{
    // A width needs the next entry too. Chips 60 and 50 wide give starts of 16, 82 and 138, and
    // the first width is 82 - 16 - 6 = 60.
    while (static_cast<int>(starts_.size()) <= index + 1)
        measureNext();
    const auto at = static_cast<std::size_t>(index);
    return starts_[at + 1] - starts_[at] - spacing + (index == selected_ ? selectedGrowth_ : 0);
}

void QuickLinkCategoryStrip::measureNext()
{
    // With the single entry 16 this is category 0. The caller makes sure that a category is left
    // to measure.
    const QString& category = categories_.at(static_cast<qsizetype>(starts_.size()) - 1);
    const int width = QuickLinkCategoryChip::sizeFor(title_(category), plainMetrics_).width();
    starts_.push_back(starts_.back() + width + spacing);
}

void QuickLinkCategoryStrip::measureThrough(int end)
{
    while (static_cast<qsizetype>(starts_.size()) <= categories_.size() && starts_.back() < end)
        measureNext();
}

int QuickLinkCategoryStrip::startOf(int index) const
{
    return starts_[static_cast<std::size_t>(index)] + (selected_ >= 0 && index > selected_ ? selectedGrowth_ : 0);
}

int QuickLinkCategoryStrip::contentWidth() const
{
    const auto measured = static_cast<qsizetype>(starts_.size()) - 1;
    // Nothing measured yet, or no categories: there is no average to divide out.
    if (measured == 0)
        return margins.left() + margins.right();
    // The average step from chip to chip stands in for those not measured. With starts 16, 82, 138
    // and four categories it is 122 / 2 = 61, so the width is 138 + 122 - 6 + 16 = 270, plus the
    // growth; the 6 is the gap after the last chip.
    const double pitch = static_cast<double>(starts_.back() - margins.left()) / static_cast<double>(measured);
    const auto rest = static_cast<double>(categories_.size() - measured) * pitch;
    return starts_.back() + static_cast<int>(rest) - spacing + margins.right() + selectedGrowth_;
}

void QuickLinkCategoryStrip::updateRange()
{
    QScrollBar* bar = horizontalScrollBar();
    bar->setRange(0, std::max(0, contentWidth() - viewport()->width()));
    bar->setPageStep(viewport()->width());
}

QuickLinkCategoryChip* QuickLinkCategoryStrip::makeChip(int index)
{
    const QString category = categories_.at(index);
    auto* chip = new QuickLinkCategoryChip(category, title_(category), index == selected_, viewport());
    // The category is captured rather than the index, which would mean another one once the list
    // is replaced.
    connect(chip, &QAbstractButton::clicked, this, [this, category] { emit categoryClicked(category); });
    return chip;
}

void QuickLinkCategoryStrip::dropChips()
{
    for (QuickLinkCategoryChip* chip : std::as_const(chips_)) {
        // Later: the chip may be the sender of the click that led here.
        chip->hide();
        chip->deleteLater();
    }
    chips_.clear();
}

void QuickLinkCategoryStrip::showChips()
{
    // A range that grows as more chips are measured moves no chip; a bar moved by a range
    // that shrank calls this again: the outer call places.
    if (showing_)
        return;
    showing_ = true;
    const int width = viewport()->width();
    measureThrough(horizontalScrollBar()->value() + width);
    updateRange();
    showing_ = false;
    // Read after updateRange, since a range that shrank may have moved the bar.
    const int offset = horizontalScrollBar()->value();
    const int end = offset + width;
    const auto measured = static_cast<int>(starts_.size()) - 1;
    // The first chip reaching past the offset; the selected chip's growth only moves
    // later chips further on.
    int first = static_cast<int>(std::upper_bound(starts_.cbegin(), starts_.cend() - 1, offset - selectedGrowth_)
                                 - starts_.cbegin())
        - 1;
    // At offset 0 the search finds nothing before the first start, 16, and gives -1.
    first = std::max(first, 0);
    // The search may land too early, as it takes the growth off everywhere and looks at starts
    // alone. At offset 78 it gives the chip from 16 to 76, which is already out of view, so the
    // next one is first.
    while (first < measured && startOf(first) + chipWidth(first) <= offset)
        ++first;
    int last = first;
    while (last < measured && startOf(last) < end)
        ++last;
    for (auto it = chips_.begin(); it != chips_.end();) {
        if (it.key() < first || it.key() >= last) {
            it.value()->hide();
            it.value()->deleteLater();
            it = chips_.erase(it);
        } else {
            ++it;
        }
    }
    const bool rightToLeft = layoutDirection() == Qt::RightToLeft;
    const int height = sizeHint().height() - margins.top() - margins.bottom();
    for (int i = first; i < last; ++i) {
        // A new key gets a null pointer, which marks a chip still to be made; the reference stores
        // it in the map.
        QuickLinkCategoryChip*& chip = chips_[i];
        if (!chip)
            chip = makeChip(i);
        const int chipWidthNow = chipWidth(i);
        const int leading = startOf(i) - offset;
        // Right to left, the leading edge is the right one: in a view 300 wide, a chip 60 wide at
        // 16 gets x = 300 - 16 - 60 = 224.
        chip->setGeometry(rightToLeft ? width - leading - chipWidthNow : leading, margins.top(), chipWidthNow, height);
        chip->show();
    }
}

void QuickLinkCategoryStrip::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    showChips();
}

// The chips are placed anew from the bar's value, so the distances are not needed.
void QuickLinkCategoryStrip::scrollContentsBy(int, int) { showChips(); }

int QuickLinkCategoryStrip::wheelStep(const QWheelEvent& event)
{
    QPoint angle = event.angleDelta();
    QPoint pixels = event.pixelDelta();
    // The window system turns a wheel turned with Alt held sideways: it is still the wheel.
    if (event.modifiers().testFlag(Qt::AltModifier)) {
        angle = angle.transposed();
        pixels = pixels.transposed();
    }
    const QPoint& delta = pixels.isNull() ? angle : pixels;
    // A wheel turned towards the user goes on along the row, as it goes on down a list; a
    // sideways one (positive to the left) moves the row the way it goes, whichever end
    // the row starts from.
    const bool sideways = std::abs(delta.x()) > std::abs(delta.y());
    const bool rightToLeft = layoutDirection() == Qt::RightToLeft;
    // Positive is towards the row's end. A notch down is -120 and becomes 120; at three lines a
    // notch and a single step of 20 that is 60 pixels.
    const int forward = sideways ? (rightToLeft ? delta.x() : -delta.x()) : -delta.y();
    // Pixels as a touchpad gives them; notches as a scroll bar takes them.
    const double step = pixels.isNull()
        ? forward / 120.0 * QApplication::wheelScrollLines() * horizontalScrollBar()->singleStep()
        : forward;
    if (wheelRest_ * step < 0)
        wheelRest_ = 0; // turned back
    // Small turns add up: two steps of 7.5 move 7 pixels and then 8, as the half left from the
    // first counts in the second.
    wheelRest_ += step;
    const double whole = std::trunc(wheelRest_);
    wheelRest_ -= whole;
    return static_cast<int>(whole);
}

void QuickLinkCategoryStrip::wheelEvent(QWheelEvent* event)
{
    QScrollBar* bar = horizontalScrollBar();
    // A row that all shows leaves the wheel to what holds it.
    if (bar->maximum() == 0) {
        event->ignore();
        return;
    }
    // The bar keeps the value within its range, and a changed value reaches showChips through
    // scrollContentsBy.
    bar->setValue(bar->value() + wheelStep(*event));
    // Accepted at either end of the row too, so what holds the strip does not start to scroll
    // there.
    event->accept();
}

} // namespace qm
