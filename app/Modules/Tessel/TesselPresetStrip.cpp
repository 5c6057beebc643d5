#include "app/Modules/Tessel/TesselPresetStrip.hpp"

#include "app/Modules/Tessel/TesselOverlayView.hpp"
#include "app/UI/DesignSystem/MiniGridGlyph.hpp"
#include "app/UI/DesignSystem/QuietAppearance.hpp"
#include "app/UI/DesignSystem/QuietLabel.hpp"
#include "app/UI/DesignSystem/QuietPalette.hpp"
#include "app/UI/DesignSystem/QuietScrollBar.hpp"
#include "core/Storage/TextLimits.hpp"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>
#include <QTimer>
#include <algorithm>
#include <cmath>

namespace qm {

namespace {

constexpr QMargins chipPadding(9, 6, 9, 6);
constexpr int chipSpacing = 6;
constexpr QSize glyphSize(15, 11);
constexpr double nameFontSize = 11.5;
constexpr double tagFontSize = 10;

QColor chipSecondary(const QPalette& p) { return QuietAppearance::secondary(p); }

QColor chipTertiary(const QPalette& p) { return QuietAppearance::tertiary(p); }

bool hasShortcut(const TesselPreset& preset) { return preset.hotkey && !preset.hotkey->isEmpty(); }

// The start of a name, as much as a chip can show.
QString shownName(const QString& name)
{
    const qsizetype kept = TextLimits::cuttingLength(name, TesselPresetStrip::shownNameLength);
    return kept < name.size() ? name.left(kept) + QChar(0x2026) : name;
}

// One preset in the strip: glyph, name and tag on a rounded chip. Its size is what
// `sizeOf` gives for its texts, which is how the strip places the chips it has not made.
class PresetChip final : public QAbstractButton {
public:
    PresetChip(const TesselPreset& preset, int index, std::function<bool()> hovered, QWidget* parent)
        : QAbstractButton(parent), hovered_(std::move(hovered))
    {
        setFocusPolicy(Qt::NoFocus);
        setCursor(Qt::PointingHandCursor);
        setText(preset.name);
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(chipPadding);
        row->setSpacing(chipSpacing);
        auto* glyph = new MiniGridGlyph(preset, this);
        glyph->setFixedSize(glyphSize);
        row->addWidget(glyph, 0, Qt::AlignVCenter);
        auto* name = new QuietLabel(shownName(preset.name), nameFontSize, QFont::Medium, &QuietAppearance::primary,
                                    this);
        name->setOwnDirection(true);
        // Rather than the tag, the name gives way where the strip is narrower than the chip.
        name->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
        row->addWidget(name, 1, Qt::AlignVCenter);
        const QString tag = TesselOverlayView::chipTag(preset, index);
        if (!tag.isEmpty()) {
            auto* label =
                new QuietLabel(tag, tagFontSize, QFont::Medium, hasShortcut(preset) ? chipSecondary : chipTertiary, this);
            label->setObjectName(QStringLiteral("tag"));
            // A shortcut reads left to right in every language ("Super+," keeps its comma last).
            label->setLayoutDirection(Qt::LeftToRight);
            row->addWidget(label, 0, Qt::AlignVCenter);
        }
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    }

    // The size of a chip of these texts, its fonts taken as its labels take them inside `host`.
    static QSize sizeOf(const QString& name, const QString& tag, const QFontMetrics& nameMetrics,
                        const QFontMetrics& tagMetrics)
    {
        // A label asks one pixel more than its text's advance.
        int width = glyphSize.width() + chipSpacing + nameMetrics.horizontalAdvance(name) + 1;
        int height = std::max(glyphSize.height(), nameMetrics.height());
        if (!tag.isEmpty()) {
            width += chipSpacing + tagMetrics.horizontalAdvance(tag) + 1;
            height = std::max(height, tagMetrics.height());
        }
        return QSize(width, height).grownBy(chipPadding);
    }
    static QFont nameFont() { return QuietAppearance::font(nameFontSize, QFont::Medium); }
    static QFont tagFont() { return QuietAppearance::font(tagFontSize, QFont::Medium); }

    QSize sizeHint() const override { return layout()->sizeHint(); }

    std::function<void()> onEnter;
    std::function<void()> onLeave;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QPalette palette = QuietAppearance::appearancePalette(this);
        QPainterPath shape;
        shape.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 7.5, 7.5);
        const bool hovered = hovered_ && hovered_();
        const QColor accent = QuietPalette::accent(palette);
        painter.fillPath(
            shape, hovered ? QuietAppearance::withOpacity(accent, 0.16) : QuietAppearance::primaryAt(palette, 0.05));
        painter.strokePath(
            shape,
            QPen(hovered ? QuietAppearance::withOpacity(accent, 0.45) : QuietPalette::hairlineBorder(palette), 1));
    }
    void enterEvent(QEnterEvent* event) override
    {
        QAbstractButton::enterEvent(event);
        if (onEnter) {
            onEnter();
        }
    }
    void leaveEvent(QEvent* event) override
    {
        QAbstractButton::leaveEvent(event);
        if (onLeave) {
            onLeave();
        }
    }

private:
    std::function<bool()> hovered_;
};

} // namespace

TesselPresetStrip::TesselPresetStrip(QList<TesselPreset> presets, Actions actions, QWidget* parent)
    : QAbstractScrollArea(parent)
    , presets_(std::move(presets))
    , actions_(std::move(actions))
    // The labels' fonts as they resolve inside the strip.
    , nameMetrics_(PresetChip::nameFont().resolve(font()))
    , tagMetrics_(PresetChip::tagFont().resolve(font()))
{
    setObjectName(QStringLiteral("presetStrip"));
    setFrameShape(QFrame::NoFrame);
    // Chips past the second row scroll; the bar says that they are there.
    QuietScrollBar::install(this);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    viewport()->setAutoFillBackground(false);
    setStyleSheet(QStringLiteral("QAbstractScrollArea { background: transparent; }"));
    // Every chip is as high as its name (a tag is never taller), its glyph aside.
    rowHeight_ = PresetChip::sizeOf(QString(), QStringLiteral("1"), nameMetrics_, tagMetrics_).height();
    verticalScrollBar()->setSingleStep(rowHeight_ + spacing);
}

QSize TesselPresetStrip::chipSize(int index)
{
    while (sizes_.size() <= index) {
        const auto next = static_cast<int>(sizes_.size());
        const TesselPreset& preset = presets_.at(next);
        sizes_.append(PresetChip::sizeOf(shownName(preset.name), TesselOverlayView::chipTag(preset, next),
                                         nameMetrics_, tagMetrics_));
    }
    return sizes_.at(index);
}

void TesselPresetStrip::placeFor(int width)
{
    if (width == placedWidth_)
        return;
    placedWidth_ = width;
    placer_.emplace(width, rowHeight_, spacing, spacing, layoutDirection() == Qt::RightToLeft);
    boxes_.clear();
}

void TesselPresetStrip::placeThrough(int bottom)
{
    while (!allPlaced() && (boxes_.isEmpty() || boxes_.last().top() < bottom)) {
        const auto index = static_cast<int>(boxes_.size());
        QSize size = chipSize(index);
        // A chip wider than the strip takes a row of its own, its name cut short.
        size.setWidth(std::min(size.width(), placedWidth_));
        boxes_.append(placer_->place(size));
    }
}

int TesselPresetStrip::contentHeight() const
{
    if (!placer_ || allPlaced())
        return placer_ ? placer_->height() : 0;
    const double chipsPerRow = static_cast<double>(boxes_.size()) / std::max(1, placer_->rows());
    const auto rows = std::max(placer_->rows(), static_cast<int>(std::ceil(presets_.size() / chipsPerRow)));
    return rows * (rowHeight_ + spacing) - spacing;
}

int TesselPresetStrip::heightFor(int width)
{
    placeFor(width);
    const int twoRows = 2 * rowHeight_ + spacing;
    // Whether a third row begins tells whether the strip scrolls.
    placeThrough(twoRows + 1);
    return std::min(contentHeight(), twoRows);
}

QList<QAbstractButton*> TesselPresetStrip::shownChips() const { return chips_.values(); }

void TesselPresetStrip::refreshLooks()
{
    for (QAbstractButton* chip : std::as_const(chips_))
        chip->update();
}

void TesselPresetStrip::updateRange()
{
    verticalScrollBar()->setRange(0, std::max(0, contentHeight() - viewport()->height()));
    verticalScrollBar()->setPageStep(viewport()->height());
}

QAbstractButton* TesselPresetStrip::makeChip(int index)
{
    const TesselPreset& preset = presets_.at(index);
    auto* chip = new PresetChip(
        preset, index, [this, id = preset.id] { return actions_.isHovered && actions_.isHovered(id); },
        viewport());
    chip->onEnter = [this, index] {
        if (actions_.enter)
            actions_.enter(presets_.at(index));
    };
    chip->onLeave = [this, index] {
        if (actions_.leave)
            actions_.leave(presets_.at(index));
    };
    connect(chip, &QAbstractButton::clicked, this, [this, index] {
        if (actions_.commit)
            actions_.commit(presets_.at(index));
    });
    return chip;
}

void TesselPresetStrip::showChips()
{
    // A range made exact moves the bar, which calls this again: the outer call places.
    if (showing_)
        return;
    showing_ = true;
    placeFor(viewport()->width());
    placeThrough(verticalScrollBar()->value() + viewport()->height());
    updateRange();
    showing_ = false;
    const int top = verticalScrollBar()->value();
    const int bottom = top + viewport()->height();
    // The chips are placed row after row: those on screen are one run of the list.
    const auto above = [](const QRect& box, int y) { return box.bottom() < y; };
    const auto from = static_cast<int>(std::lower_bound(boxes_.begin(), boxes_.end(), top, above) - boxes_.begin());
    int to = from;
    while (to < boxes_.size() && boxes_.at(to).top() < bottom)
        ++to;
    for (auto it = chips_.begin(); it != chips_.end();) {
        if (it.key() < from || it.key() >= to) {
            // Hidden first: a chip under the pointer is left, and says so, before it goes.
            it.value()->hide();
            it.value()->deleteLater();
            it = chips_.erase(it);
        } else {
            ++it;
        }
    }
    for (int i = from; i < to; ++i) {
        QAbstractButton*& chip = chips_[i];
        if (!chip)
            chip = makeChip(i);
        chip->setGeometry(boxes_.at(i).translated(0, -top));
        chip->show();
    }
    if (!allPlaced())
        placeRestLater();
}

void TesselPresetStrip::placeRestLater()
{
    if (restPending_)
        return;
    restPending_ = true;
    QTimer::singleShot(0, this, [this] {
        restPending_ = false;
        // About a millisecond's worth of chips a turn.
        constexpr int batch = 128;
        const int target = static_cast<int>(std::min<qsizetype>(presets_.size(), boxes_.size() + batch));
        while (!allPlaced() && boxes_.size() < target)
            placeThrough(boxes_.isEmpty() ? 0 : boxes_.last().top() + 1);
        updateRange();
        if (!allPlaced())
            placeRestLater();
    });
}

void TesselPresetStrip::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    showChips();
}

void TesselPresetStrip::scrollContentsBy(int, int) { showChips(); }

} // namespace qm
