#include "app/Modules/ScreenRecorder/RecordingPillView.hpp"

#include "app/UI/DesignSystem/PlainSymbolButton.hpp"
#include "app/UI/DesignSystem/QuietAppearance.hpp"
#include "app/UI/DesignSystem/QuietButton.hpp"
#include "app/UI/DesignSystem/QuietLabel.hpp"
#include "app/UI/DesignSystem/QuietPalette.hpp"

#include <QEasingCurve>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVariantAnimation>

namespace qm {

// Two circles: an outer ring that pulses between 0.85 and 1.35 while recording and rests
// at 1.0 while paused, and an inner dot; red while recording, the warning colour paused.
class RecordingDot final : public QWidget {
public:
    explicit RecordingDot(QWidget* parent) : QWidget(parent), pulse_(new QVariantAnimation(this))
    {
        setFixedSize(20, 20);
        pulse_->setStartValue(0.85);
        pulse_->setEndValue(1.35);
        pulse_->setDuration(850);
        pulse_->setEasingCurve(QEasingCurve::InOutSine);
        pulse_->setLoopCount(-1);
        connect(pulse_, &QVariantAnimation::valueChanged, this, [this] { update(); });
        connect(pulse_, &QVariantAnimation::currentLoopChanged, this, [this](int loop) {
            pulse_->setDirection(loop % 2 ? QAbstractAnimation::Backward : QAbstractAnimation::Forward);
        });
        pulse_->start();
    }

    void setPaused(bool paused)
    {
        paused_ = paused;
        if (paused) {
            pulse_->pause();
        } else {
            pulse_->resume();
        }
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QColor c = paused_ ? QuietPalette::warning(palette()) : QColor(255, 59, 48);
        const double ring = paused_ ? 1.0 : pulse_->currentValue().toDouble();
        const QPointF centre = rect().center() + QPointF(0.5, 0.5);
        QColor faint = c;
        faint.setAlphaF(0.28);
        p.setPen(Qt::NoPen);
        p.setBrush(faint);
        p.drawEllipse(centre, 7 * ring, 7 * ring);
        p.setBrush(c);
        p.drawEllipse(centre, 4, 4);
    }

private:
    QVariantAnimation* pulse_;
    bool paused_ = false;
};

RecordingPillView::RecordingPillView(bool isRTL, QWidget* parent)
    : QWidget(parent)
    , dot_(new RecordingDot(this))
    , elapsed_(new QuietLabel(QStringLiteral("00:00"), 13, QFont::DemiBold, &QuietAppearance::primary, this))
    , pause_(new PlainSymbolButton(QStringLiteral("pause.fill"), 11.5, &QuietAppearance::primary, this))
    , stop_(new QuietButton(QuietButtonStyle::Variant::primary, QStringLiteral("Stop"), this))
    , discard_(new PlainSymbolButton(QStringLiteral("xmark"), 10.5, &QuietAppearance::secondary, this))
{
    setLayoutDirection(isRTL ? Qt::RightToLeft : Qt::LeftToRight);
    elapsed_->setMinimumWidth(46);
    pause_->setFrameWidth(26);
    pause_->setToolTip(QStringLiteral("Pause"));
    stop_->setSymbol(QStringLiteral("stop.fill"), 10);
    stop_->setToolTip(QStringLiteral("Stop & Export"));
    discard_->setFrameWidth(22);
    discard_->setToolTip(QStringLiteral("Discard Recording"));

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(14, 8, 14, 8);
    row->setSpacing(10);
    row->addWidget(dot_);
    row->addWidget(elapsed_);
    row->addStretch(1);
    row->addWidget(pause_);
    row->addWidget(stop_);
    row->addWidget(discard_);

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

void RecordingPillView::setPaused(bool paused)
{
    paused_ = paused;
    dot_->setPaused(paused);
    pause_->setSymbol(paused ? QStringLiteral("play.fill") : QStringLiteral("pause.fill"), &QuietAppearance::primary);
    pause_->setToolTip(paused ? QStringLiteral("Resume") : QStringLiteral("Pause"));
}

void RecordingPillView::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    p.setPen(QPen(QuietPalette::hairlineBorder(palette()), 1));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(r, r.height() / 2, r.height() / 2);
}

void RecordingPillView::mousePressEvent(QMouseEvent* event)
{
    dragOffset_ = event->globalPosition().toPoint() - window()->pos();
}

void RecordingPillView::mouseMoveEvent(QMouseEvent* event)
{
    if (event->buttons() & Qt::LeftButton) {
        window()->move(event->globalPosition().toPoint() - dragOffset_);
    }
}

} // namespace qm
