#pragma once

#include "app/UI/DesignSystem/FlowLayout.hpp"
#include "core/Storage/TesselPreset.hpp"

#include <QAbstractScrollArea>
#include <QFontMetrics>
#include <QList>
#include <QMap>
#include <QUuid>
#include <functional>
#include <optional>

class QAbstractButton;

namespace qm {

// The grid overlay's presets as chips (glyph, name, tag) in rows that wrap, two rows in
// view and the rest scrolled to, the bar saying that they are there. Only the chips on
// screen exist as widgets. The others are placed by their sizes alone, and only as far as
// the strip is looked at: the rest follow on later turns of the event loop (the bar's
// range estimated until then), so the overlay opens alike over a few presets or over as
// many as the presets file holds.
class TesselPresetStrip final : public QAbstractScrollArea {
    Q_OBJECT
public:
    static constexpr int spacing = 7;
    // How much of a name a chip shows: no chip is wider than the strip.
    static constexpr qsizetype shownNameLength = 200;

    struct Actions {
        std::function<bool(const QUuid&)> isHovered;
        std::function<void(const TesselPreset&)> enter;
        std::function<void(const TesselPreset&)> leave;
        std::function<void(const TesselPreset&)> commit;
    };

    TesselPresetStrip(QList<TesselPreset> presets, Actions actions, QWidget* parent = nullptr);

    // As high as its chips need at `width`, two rows at most.
    int heightFor(int width);
    // The chips on screen, in list order.
    QList<QAbstractButton*> shownChips() const;
    // Draws the chips again (the hovered one changed).
    void refreshLooks();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    // A chip's own size, measured when first asked for.
    QSize chipSize(int index);
    // Places the chips for `width` from the first again, unless placed for it already.
    void placeFor(int width);
    // Places chips, in order, until one starts at or below `bottom` or all are placed.
    void placeThrough(int bottom);
    bool allPlaced() const { return boxes_.size() == presets_.size(); }
    // What the chips take: exact once all are placed, else from the rows so far.
    int contentHeight() const;
    void updateRange();
    // Makes the chips now on screen and lets go of those scrolled away.
    void showChips();
    QAbstractButton* makeChip(int index);
    // Places a batch of the chips not yet placed on the next turn of the event loop, and
    // so on until all are.
    void placeRestLater();

    QList<TesselPreset> presets_;
    Actions actions_;
    QFontMetrics nameMetrics_;
    QFontMetrics tagMetrics_;
    QList<QSize> sizes_; // measured so far, from the first
    int rowHeight_ = 0;
    int placedWidth_ = -1;
    std::optional<FlowLayout::Placer> placer_;
    QList<QRect> boxes_; // placed so far, from the first
    QMap<int, QAbstractButton*> chips_; // by position in the list
    bool showing_ = false;
    bool restPending_ = false;
};

} // namespace qm
