/*
 * Draws a two-segment switch and animates the accent capsule between the segments. One spring
 * value, 0 at the grid segment and 1 at the free-drag segment, is the state they share: the pill
 * places the capsule by it, and the buttons turn their text white by the same number. A click
 * leads to setMode, which sets the checks, starts the spring and tells listeners. The painting
 * code reads the spring, not the mode, so colours and capsule stay in step while it moves.
 */
#include "app/Modules/Tessel/TesselModeSegmentedPill.hpp"

#include "app/UI/DesignSystem/QuietAppearance.hpp"
#include "app/UI/DesignSystem/QuietPalette.hpp"
#include "app/UI/DesignSystem/QuietSymbol.hpp"
#include "app/UI/DesignSystem/SpringValue.hpp"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <functional>

namespace qm {

namespace {

// One segment: symbol and title, white while the accent capsule lies under it.
class ModeButton final : public QAbstractButton {
public:
    // `underCapsule`: how much of the capsule lies under this segment, 0 to 1.
    ModeButton(QString title, QString symbol, std::function<double()> underCapsule, QWidget* parent)
        : QAbstractButton(parent), symbol_(std::move(symbol)), underCapsule_(std::move(underCapsule))
    {
        setText(std::move(title));
        setCheckable(true);
        setFocusPolicy(Qt::NoFocus);
        setCursor(Qt::PointingHandCursor);
    }

    QSize sizeHint() const override
    {
        // The font and symbol size must match those in paintEvent, or the content would not fit
        // its own hint. With a 13-pixel symbol and a 50-pixel title the width is 8 + 13 + 4 + 50 +
        // 8 = 83.
        const QFontMetrics metrics(QuietAppearance::font(10.5, QFont::Medium));
        const int symbol = QuietSymbol::pixelSize(10);
        return {8 + symbol + 4 + metrics.horizontalAdvance(text()) + 8, 4 + std::max(symbol, metrics.height()) + 4};
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QPalette palette = QuietAppearance::appearancePalette(this);
        const QRectF area = QRectF(rect());
        // The clamp keeps the mix in range should the supplied value run past either end.
        const QColor content = QuietAppearance::mix(QuietAppearance::secondary(palette), Qt::white,
                                                    std::clamp(underCapsule_(), 0.0, 1.0));
        const int symbol = QuietSymbol::pixelSize(10);
        const QFont font = QuietAppearance::font(10.5, QFont::Medium);
        const int textWidth = QFontMetrics(font).horizontalAdvance(text());
        // Symbol, gap and title are centred as one group: in a width of 100, with a symbol of 13
        // and a title of 50, they start at (100 - 67) / 2 = 16.5.
        const double left = (area.width() - (symbol + 4 + textWidth)) / 2;
        QuietSymbol::paint(painter, QRectF(left, (area.height() - symbol) / 2, symbol, symbol), symbol_, 10, content,
                           layoutDirection());
        painter.setFont(font);
        painter.setPen(content);
        painter.drawText(QRectF(left + symbol + 4, 0, textWidth + 1, area.height()), Qt::AlignVCenter | Qt::AlignLeft,
                         text());
    }

private:
    QString symbol_;
    std::function<double()> underCapsule_;
};

} // namespace

// The spring starts at the end that belongs to the given mode, so the first showing has nothing to
// animate. The button callbacks read it through this at paint time.
TesselModeSegmentedPill::TesselModeSegmentedPill(TesselDragMode mode, QWidget* parent)
    : QWidget(parent)
    , mode_(mode)
    , selection_(new SpringValue(this, mode == TesselDragMode::freeDrag ? 1.0 : 0.0))
    , gridButton_(new ModeButton(
          QStringLiteral("Grid Snap"), QStringLiteral("squareshape.split.2x2"),
          [this] { return 1.0 - selection_->value(); }, this))
    , freeButton_(new ModeButton(
          QStringLiteral("Free Drag"), QStringLiteral("rectangle.dashed"), [this] { return selection_->value(); },
          this))
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(2);
    layout->addWidget(gridButton_);
    layout->addWidget(freeButton_);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    gridButton_->setChecked(mode_ == TesselDragMode::gridSnap);
    freeButton_->setChecked(mode_ == TesselDragMode::freeDrag);
    // The clicked signal follows a click and not setChecked, so the checks set in setMode do not
    // call it again.
    connect(gridButton_, &QAbstractButton::clicked, this, [this] { setMode(TesselDragMode::gridSnap); });
    connect(freeButton_, &QAbstractButton::clicked, this, [this] { setMode(TesselDragMode::freeDrag); });
}

QAbstractButton* TesselModeSegmentedPill::button(TesselDragMode mode) const
{
    return mode == TesselDragMode::gridSnap ? gridButton_ : freeButton_;
}

void TesselModeSegmentedPill::setMode(TesselDragMode mode)
{
    // A click on the selected segment keeps it selected.
    gridButton_->setChecked(mode == TesselDragMode::gridSnap);
    freeButton_->setChecked(mode == TesselDragMode::freeDrag);
    // Both checks are written before this return, since a checkable button has already flipped
    // itself by the time its click arrives.
    if (mode == mode_) {
        return;
    }
    // Stored before the signal, so a listener that calls setMode with the same mode returns at
    // once instead of looping.
    mode_ = mode;
    selection_->animateTo(mode == TesselDragMode::freeDrag ? 1.0 : 0.0);
    emit modeChanged(mode);
}

void TesselModeSegmentedPill::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPalette palette = QuietAppearance::appearancePalette(this);
    // The inset of half a pixel puts the one-pixel outline on whole pixels, inside the widget.
    const QRectF area = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath capsule;
    capsule.addRoundedRect(area, area.height() / 2, area.height() / 2);
    painter.fillPath(capsule, QuietAppearance::primaryAt(palette, 0.06));
    painter.strokePath(capsule, QPen(QuietPalette::hairlineBorder(palette), 1));

    // The accent capsule, somewhere between the two segments while it moves.
    const double t = selection_->value();
    const QRectF from = QRectF(gridButton_->geometry());
    const QRectF to = QRectF(freeButton_->geometry());
    // Position and width are both interpolated, as the titles differ in length. From x 2, width 80
    // to x 84, width 90, t = 0.5 gives x 43, width 85.
    const QRectF under(from.x() + (to.x() - from.x()) * t, from.y(), from.width() + (to.width() - from.width()) * t,
                       from.height());
    QPainterPath selected;
    selected.addRoundedRect(under, under.height() / 2, under.height() / 2);
    painter.fillPath(selected, QuietPalette::accent(palette));
}

} // namespace qm
