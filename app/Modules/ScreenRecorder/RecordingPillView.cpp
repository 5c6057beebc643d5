/*
 * Builds and paints the recording pill: a dot with an animated ring, the elapsed time, and buttons
 * for pause, stop and discard in one row. Presses leave through the view's callbacks; the clock
 * and the paused look change only when setElapsedText and setPaused are called from outside. The
 * dot widget only reserves its place and runs the animation: each step asks the pill to repaint
 * that area, and the pill's paintEvent draws the circles through paintOn. Dragging the pill moves
 * its whole window.
 */
#include "app/Modules/ScreenRecorder/RecordingPillView.hpp"

#include "app/UI/DesignSystem/QuietAppearance.hpp"
#include "app/UI/DesignSystem/QuietLabel.hpp"
#include "app/UI/DesignSystem/QuietPalette.hpp"
#include "app/UI/DesignSystem/QuietSymbol.hpp"
#include "core/I18n/LocalizationManager.hpp"

#include <QEasingCurve>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVariantAnimation>

namespace qm {

// The dot's place in the row (14 points) and its pulse: the ring swings between 0.85
// and 1.35 of its size while recording and rests at 1.0 while paused. The pill paints
// both circles, so the grown ring may reach past the slot.
class RecordingDot final : public QWidget {
public:
    static constexpr double ring = 14;
    static constexpr double dot = 8;

    explicit RecordingDot(QWidget* parent) : QWidget(parent), pulse_(new QVariantAnimation(this))
    {
        setFixedSize(static_cast<int>(ring), static_cast<int>(ring));
        pulse_->setStartValue(0.85);
        pulse_->setEndValue(1.35);
        pulse_->setDuration(850);
        pulse_->setEasingCurve(QEasingCurve::InOutSine);
        // −1 repeats without end; the animation runs from construction until setPaused stops it.
        pulse_->setLoopCount(-1);
        connect(pulse_, &QVariantAnimation::valueChanged, this, [this] { repaintAround(); });
        connect(pulse_, &QVariantAnimation::currentLoopChanged, this, [this](int loop) {
            pulse_->setDirection(loop % 2 ? QAbstractAnimation::Backward : QAbstractAnimation::Forward);
        });
        pulse_->start();
    }

    void setPaused(bool paused)
    {
        paused_ = paused;
        // Pausing keeps the animation's position, so resuming carries on from there instead of
        // starting over. paintOn ignores that position while paused_ is set.
        if (paused) {
            pulse_->pause();
        } else {
            pulse_->resume();
        }
        // A paused animation sends no more value changes, so the switch of colour and size needs
        // its own repaint.
        repaintAround();
    }

    // The painter must be the parent's: geometry() is in the parent's coordinates, and painting
    // there lets the ring pass the edge of this widget, which would clip it. The faint ring goes
    // first so that the solid dot lies on top.
    void paintOn(QPainter& p) const
    {
        const QColor c = paused_ ? QuietPalette::warning(palette()) : QColor(255, 59, 48);
        const double scale = paused_ ? 1.0 : pulse_->currentValue().toDouble();
        const QPointF centre = QRectF(geometry()).center();
        QColor faint = c;
        faint.setAlphaF(0.28);
        p.setPen(Qt::NoPen);
        p.setBrush(faint);
        p.drawEllipse(centre, ring / 2 * scale, ring / 2 * scale);
        p.setBrush(c);
        p.drawEllipse(centre, dot / 2, dot / 2);
    }

private:
    void repaintAround()
    {
        if (parentWidget()) {
            // The repainted area has to cover the largest ring: 7 × 1.35 = 9.45 from the centre,
            // 2.45 past the 14-point slot and so within the margin of 4. Raise the margin if the
            // pulse grows, or traces of the ring stay behind.
            parentWidget()->update(geometry().adjusted(-4, -4, 4, 4));
        }
    }

    QVariantAnimation* pulse_;
    bool paused_ = false;
};

PauseCircleButton::PauseCircleButton(QWidget* parent)
    : PlainSymbolButton(QStringLiteral("pause.fill"), 11.5, &QuietAppearance::primary, parent)
{
    setFrameWidth(side);
}

void PauseCircleButton::paintEvent(QPaintEvent* event)
{
    {
        // The inner block ends this painter before the base class paints the symbol over the disc,
        // because a widget can have only one active painter at a time.
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(QuietAppearance::primaryAt(QuietAppearance::appearancePalette(this), 0.08));
        p.drawEllipse(QRectF(rect()));
    }
    PlainSymbolButton::paintEvent(event);
}

namespace {

constexpr double stopSymbolSize = 10;

// Shared by sizeHint and paintEvent, so the text is drawn in the font it was measured with.
QFont stopFont() { return QuietAppearance::font(11.5, QFont::DemiBold); }

} // namespace

StopCapsuleButton::StopCapsuleButton(const QString& title, QWidget* parent) : QAbstractButton(parent)
{
    setText(title);
    // A fixed policy holds the button to its sizeHint, which follows the title, so a longer
    // translation gets a wider button.
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setCursor(Qt::PointingHandCursor);
}

QSize StopCapsuleButton::sizeHint() const
{
    const QFontMetrics metrics(stopFont());
    const int symbol = QuietSymbol::pixelSize(stopSymbolSize);
    // The height follows the taller of symbol and text; paintEvent takes the same paddings off
    // again to find the content area.
    return {horizontalPadding + symbol + spacing + metrics.horizontalAdvance(text()) + horizontalPadding,
            verticalPadding + std::max(symbol, metrics.height()) + verticalPadding};
}

void StopCapsuleButton::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QPalette palette = QuietAppearance::appearancePalette(this);
    const QRectF body(rect());
    p.setPen(Qt::NoPen);
    p.setBrush(isDown() ? QuietAppearance::withOpacity(QuietPalette::accent(palette), 0.8) : QuietPalette::accent(palette));
    p.drawRoundedRect(body, body.height() / 2, body.height() / 2);

    const QFont font = stopFont();
    const int symbol = QuietSymbol::pixelSize(stopSymbolSize);
    const int textWidth = QFontMetrics(font).horizontalAdvance(text());
    const QRectF content = body.adjusted(horizontalPadding, verticalPadding, -horizontalPadding, -verticalPadding);
    // Symbol first in reading order.
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    const QRectF symbolBox(rtl ? content.right() - symbol : content.left(), content.top(), symbol, content.height());
    // Right to left, the text starts at the left edge and the symbol ends at the right one. The
    // gap between them isn't computed in that case: it is what remains of the width sizeHint asked
    // for, so a change to the widths there must be matched here.
    const QRectF textBox(rtl ? content.left() : content.left() + symbol + spacing, content.top(), textWidth + 1,
                         content.height());
    QuietSymbol::paint(p, symbolBox, QStringLiteral("stop.fill"), stopSymbolSize, Qt::white);
    p.setFont(font);
    p.setPen(Qt::white);
    p.drawText(textBox, Qt::AlignVCenter | Qt::AlignLeft, text());
}

RecordingPillView::RecordingPillView(const LocalizationManager& texts, QWidget* parent)
    : QWidget(parent)
    , texts_(texts)
    , dot_(new RecordingDot(this))
    , elapsed_(new QuietLabel(QStringLiteral("00:00"), 13, QFont::DemiBold, &QuietAppearance::primary, this))
    , pause_(new PauseCircleButton(this))
    , stop_(new StopCapsuleButton(texts.string(QStringLiteral("module.recorder.pill.stop")), this))
    , discard_(new PlainSymbolButton(QStringLiteral("xmark"), 10.5, &QuietAppearance::secondary, this))
{
    setLayoutDirection(texts.isRTL() ? Qt::RightToLeft : Qt::LeftToRight);
    // Keeps the label from shrinking with narrower texts; a longer one such as "1:00:00" can still
    // widen it.
    elapsed_->setMinimumWidth(46);
    pause_->setToolTip(texts.string(QStringLiteral("module.recorder.pill.pause")));
    stop_->setToolTip(texts.string(QStringLiteral("module.recorder.pill.stop_export")));
    discard_->setFrameWidth(22);
    discard_->setToolTip(texts.string(QStringLiteral("module.recorder.pill.discard")));

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(14, 8, 14, 8);
    row->setSpacing(10);
    row->addWidget(dot_);
    row->addWidget(elapsed_);
    // The stretch takes the spare width, holding the dot and clock at the leading end and the
    // buttons at the trailing end. The layout direction set above mirrors the row.
    row->addStretch(1);
    row->addWidget(pause_);
    row->addWidget(stop_);
    row->addWidget(discard_);

    // The callbacks are looked up at each press, so they can be assigned after construction, as
    // the panel controller does. An empty one makes the press do nothing.
    connect(pause_, &QAbstractButton::clicked, this, [this] {
        if (onTogglePause) {
            onTogglePause();
        }
    });
    connect(stop_, &QAbstractButton::clicked, this, [this] {
        if (onStop) {
            onStop();
        }
    });
    connect(discard_, &QAbstractButton::clicked, this, [this] {
        if (onDiscard) {
            onDiscard();
        }
    });
}

void RecordingPillView::setElapsedText(const QString& text) { elapsed_->setText(text); }

QString RecordingPillView::elapsedText() const { return elapsed_->text(); }

QWidget* RecordingPillView::dot() const { return dot_; }

// Only shows a state decided elsewhere and doesn't call onTogglePause, so the owner can call it
// from within that callback's handling without a loop. The symbol and tooltip name what the next
// press does: play while paused, pause while recording.
void RecordingPillView::setPaused(bool paused)
{
    paused_ = paused;
    dot_->setPaused(paused);
    pause_->setSymbol(paused ? QStringLiteral("play.fill") : QStringLiteral("pause.fill"), &QuietAppearance::primary);
    pause_->setToolTip(texts_.string(paused ? QStringLiteral("module.recorder.pill.resume")
                                            : QStringLiteral("module.recorder.pill.pause")));
}

void RecordingPillView::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    p.setPen(QPen(QuietPalette::hairlineBorder(palette()), 1));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(r, r.height() / 2, r.height() / 2);
    dot_->paintOn(p);
}

void RecordingPillView::mousePressEvent(QMouseEvent* event)
{
    // Remembers where in the window it was gripped. Pressed at 500, 30 with the window at 400, 20,
    // the offset is 100, 10; moving to 520, 50 then puts the window at 420, 40.
    dragOffset_ = event->globalPosition().toPoint() - window()->pos();
}

void RecordingPillView::mouseMoveEvent(QMouseEvent* event)
{
    // Tests the buttons held down, since a move event's own button() is always NoButton.
    if (event->buttons() & Qt::LeftButton) {
        window()->move(event->globalPosition().toPoint() - dragOffset_);
    }
}

} // namespace qm
