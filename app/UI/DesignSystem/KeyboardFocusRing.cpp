#include "app/UI/DesignSystem/KeyboardFocusRing.hpp"

#include "app/UI/DesignSystem/QuietAppearance.hpp"
#include "app/UI/DesignSystem/QuietPalette.hpp"

#include <QAbstractScrollArea>
#include <QFocusEvent>
#include <QPainter>
#include <QPainterPath>
#include <QWidget>
#include <cmath>

namespace qm {

namespace {

constexpr qreal ringOpacity = 0.7;

// How far the ring reaches past the control's edge, in whole pixels.
int reach() { return static_cast<int>(std::ceil(KeyboardFocusRing::gap + KeyboardFocusRing::thickness)) + 1; }

// Where the ring is drawn: the control's window, or the viewport of the scroll area it
// scrolls in, so that the ring passes over the control's neighbours and parents and is
// cut only where the control itself is.
QWidget* hostFor(QWidget& control)
{
    QWidget* host = control.parentWidget();
    while (host && !host->isWindow()) {
        if (qobject_cast<QAbstractScrollArea*>(host->parentWidget())
            && static_cast<QAbstractScrollArea*>(host->parentWidget())->viewport() == host)
            break;
        host = host->parentWidget();
    }
    return host;
}

} // namespace

// Drawn above everything else of its host, around the control; mouse events go through.
class KeyboardFocusRing::Ring final : public QWidget {
public:
    Ring(QWidget& host, QWidget& control, std::function<Outline()>& outline)
        : QWidget(&host), control_(control), outline_(outline)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoChildEventsForParent);
        setFocusPolicy(Qt::NoFocus);
        // Every widget between the host and the control may move it.
        for (QWidget* w = &control; w && w != &host; w = w->parentWidget())
            w->installEventFilter(this);
    }

    void follow()
    {
        const QPoint origin = control_.mapTo(parentWidget(), QPoint(0, 0));
        const int margin = reach();
        setGeometry(QRect(origin, control_.size()).adjusted(-margin, -margin, margin, margin));
        raise();
        update();
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Move || event->type() == QEvent::Resize)
            follow();
        return false;
    }

    void paintEvent(QPaintEvent*) override
    {
        const Outline outline = outline_();
        const qreal out = KeyboardFocusRing::gap + KeyboardFocusRing::thickness / 2;
        const QRectF around = outline.rect.translated(reach(), reach()).adjusted(-out, -out, out, out);
        QPainterPath ring;
        ring.addRoundedRect(around, outline.radius + out, outline.radius + out);
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QColor accent = QuietPalette::accent(QuietAppearance::appearancePalette(&control_));
        painter.strokePath(ring, QPen(QuietAppearance::withOpacity(accent, ringOpacity), KeyboardFocusRing::thickness));
    }

private:
    QWidget& control_;
    std::function<Outline()>& outline_;
};

KeyboardFocusRing::KeyboardFocusRing(QWidget& control, std::function<Outline()> outline)
    : QObject(&control), control_(control), outline_(std::move(outline))
{
    control_.installEventFilter(this);
}

KeyboardFocusRing::~KeyboardFocusRing() { delete ring_.data(); }

bool KeyboardFocusRing::isShown() const { return ring_ && ring_->isVisible(); }

void KeyboardFocusRing::show()
{
    QWidget* host = hostFor(control_);
    if (!host)
        return;
    if (ring_ && ring_->parentWidget() != host)
        delete ring_.data();
    if (!ring_)
        ring_ = new Ring(*host, control_, outline_);
    ring_->follow();
    ring_->show();
}

void KeyboardFocusRing::hide()
{
    if (ring_)
        ring_->hide();
}

bool KeyboardFocusRing::eventFilter(QObject*, QEvent* event)
{
    switch (event->type()) {
    case QEvent::FocusIn: {
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        if (reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason)
            show();
        else
            hide();
        break;
    }
    case QEvent::FocusOut:
    case QEvent::Hide:
        hide();
        break;
    case QEvent::PaletteChange:
        // Light or dark: the ring takes the accent of the new appearance.
        if (ring_)
            ring_->update();
        break;
    default:
        break;
    }
    return false;
}

} // namespace qm
