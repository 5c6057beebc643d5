#include "platform/PanelWindowing.hpp"

#include <QTimer>
#include <utility>

namespace qm {

namespace {

constexpr int fadePollMs = 10;

} // namespace

PanelWindowing::PointerPressWatch PanelWindowing::watchPointerPresses()
{
    if (pressWatches_++ == 0) {
        setWatchingPointerPresses(true);
    }
    return PointerPressWatch(this);
}

PanelWindowing::PointerPressWatch::PointerPressWatch(PointerPressWatch&& other) noexcept
    : windowing_(std::exchange(other.windowing_, nullptr))
{ }

PanelWindowing::PointerPressWatch::~PointerPressWatch()
{
    if (windowing_ && --windowing_->pressWatches_ == 0) {
        windowing_->setWatchingPointerPresses(false);
    }
}

void PanelWindowing::whenOwnWindowsGone(QObject* context, std::function<void()> then)
{
    QTimer::singleShot(0, this, [this, guard = QPointer<QObject>(context), then = std::move(then)] {
        awaitDeparture(guard, then, QDeadlineTimer(fadeWaitLimitMs));
    });
}

void PanelWindowing::awaitDeparture(QPointer<QObject> context, std::function<void()> then, QDeadlineTimer fadeLimit)
{
    if (!context) {
        return;
    }
    if (fadesUnderWay_ > 0 && !fadeLimit.hasExpired()) {
        QTimer::singleShot(fadePollMs, this,
                           [this, context, then, fadeLimit] { awaitDeparture(context, then, fadeLimit); });
        return;
    }
    // Every unmap handled before anything reads the screen, on whatever connection.
    syncRequests();
    const qint64 since = sinceLastHidden_.isValid() ? sinceLastHidden_.elapsed() : redrawMs;
    QTimer::singleShot(static_cast<int>(std::max<qint64>(redrawMs - since, 0)), context.data(), [context, then] {
        if (context) {
            then();
        }
    });
}

} // namespace qm
