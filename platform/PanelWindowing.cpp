/*
 * Counts the pointer watches, key holds and fade-outs under way and has the backend act only when
 * a count calls for it. Watches and holds are move-only tokens: a moved-from one is left with a
 * null pointer, so each gives up its share once. Holds belong to a numbered round, which ends with
 * its last hold, at the time limit or through heldKeysTaken().
 */
#include "platform/PanelWindowing.hpp"

#include <QWidget>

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

PanelWindowing::KeyHold PanelWindowing::holdKeys()
{
    if (!holdingKeys_) {
        if (!startHoldingKeys()) {
            return KeyHold(nullptr, 0);
        }
        holdingKeys_ = true;
        holdsAlive_ = 0;
        // The timer is not cancelled when a round ends early, so it carries its round: one set for
        // round 1 does nothing in round 2. Holds that join later do not extend the limit.
        const std::uint64_t round = ++holdRound_;
        // Whatever happens, the keyboard is not kept from the user for long.
        QTimer::singleShot(keyHoldLimit_, this, [this, round] {
            if (round == holdRound_ && holdingKeys_) {
                stopHoldingKeys();
            }
        });
    }
    ++holdsAlive_;
    return KeyHold(this, holdRound_);
}

PanelWindowing::KeyHold PanelWindowing::awaitKeyboard()
{
    if (!holdingKeys_) {
        return KeyHold(nullptr, 0);
    }
    ++holdsAlive_;
    return KeyHold(this, holdRound_);
}

void PanelWindowing::endHold(std::uint64_t round)
{
    // A hold can outlive its round; without this check its end would lower the count of a later
    // round and let those keys go too soon.
    if (round != holdRound_ || !holdingKeys_) {
        return;
    }
    if (--holdsAlive_ == 0) {
        stopHoldingKeys();
    }
}

void PanelWindowing::stopHoldingKeys()
{
    holdingKeys_ = false;
    letHeldKeysGo();
}

bool PanelWindowing::hasInputFocus(QWidget* window) const { return window && window->isActiveWindow(); }

void PanelWindowing::heldKeysTaken() { holdingKeys_ = false; }

PanelWindowing::KeyHold::KeyHold(KeyHold&& other) noexcept
    : windowing_(std::exchange(other.windowing_, nullptr)), round_(other.round_)
{ }

PanelWindowing::KeyHold::~KeyHold()
{
    if (windowing_) {
        windowing_->endHold(round_);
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
    // The same deadline is handed on at each poll, so polling never restarts the wait.
    if (fadesUnderWay_ > 0 && !fadeLimit.hasExpired()) {
        QTimer::singleShot(fadePollMs, this,
                           [this, context, then, fadeLimit] { awaitDeparture(context, then, fadeLimit); });
        return;
    }
    // Every unmap handled before anything reads the screen, on whatever connection.
    syncRequests();
    // A window hidden 50 ms ago leaves 120 - 50 = 70 ms to wait; with none hidden yet, or after
    // 120 ms, the delay is 0.
    const qint64 since = sinceLastHidden_.isValid() ? sinceLastHidden_.elapsed() : redrawMs;
    QTimer::singleShot(static_cast<int>(std::max<qint64>(redrawMs - since, 0)), context.data(), [context, then] {
        if (context) {
            then();
        }
    });
}

} // namespace qm
