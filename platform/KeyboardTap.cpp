/*
 * Hands each event to the subscribers in the order they came, and tells the backend what they want
 * together. Handlers may subscribe or unsubscribe while an event is delivered, so changes to the
 * list wait: new entries gather in arriving_, ended ones are only marked, and compact() settles
 * both once dispatching_ is back at 0.
 */
#include "platform/KeyboardTap.hpp"

#include <algorithm>

namespace qm {

KeyboardTap::Subscription::~Subscription()
{
    if (tap_) {
        tap_->unsubscribe(id_);
    }
}

std::unique_ptr<KeyboardTap::Subscription> KeyboardTap::subscribe(Handlers handlers)
{
    const std::uint64_t id = nextID_++;
    // Not into the list being walked: a handler runs from a reference into it.
    (dispatching_ > 0 ? arriving_ : entries_).push_back(Entry{id, std::move(handlers), false});
    updateWanted();
    return std::unique_ptr<Subscription>(new Subscription(this, id));
}

int KeyboardTap::subscriberCount() const
{
    const auto live = [](const Entry& e) { return !e.removed; };
    return static_cast<int>(std::count_if(entries_.begin(), entries_.end(), live)
                            + std::count_if(arriving_.begin(), arriving_.end(), live));
}

void KeyboardTap::unsubscribe(std::uint64_t id)
{
    for (auto* list : {&entries_, &arriving_}) {
        for (Entry& entry : *list) {
            if (entry.id == id) {
                entry.removed = true;
            }
        }
    }
    // A handler may end its own subscription: the entry goes after the dispatch.
    if (dispatching_ == 0) {
        compact();
    }
    // Done even when the entry is still in the list: marked entries no longer count, so the
    // backend hears of the change at once.
    updateWanted();
}

void KeyboardTap::compact()
{
    for (Entry& entry : arriving_) {
        // Added at the back to keep the order of subscription, and before the erasing, so that an
        // entry that came and ended within one dispatch goes too.
        entries_.push_back(std::move(entry));
    }
    arriving_.clear();
    std::erase_if(entries_, [](const Entry& e) { return e.removed; });
}

void KeyboardTap::updateWanted()
{
    MotionInterest motion = MotionInterest::none;
    bool any = false;
    for (const auto* list : {&entries_, &arriving_}) {
        for (const Entry& entry : *list) {
            if (entry.removed) {
                continue;
            }
            any = true;
            if (entry.handlers.motion) {
                // Relies on the enumerators running from least to most: with one subscriber at
                // whileButtonHeld and another at always, the backend is asked for always.
                motion = std::max(motion, entry.handlers.motionInterest);
            }
        }
    }
    setWanted(any, motion);
}

template <typename Event, typename Pick> void KeyboardTap::dispatch(const Event& event, Pick pick)
{
    ++dispatching_;
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        // Looked at anew for each entry, so a subscriber ended by an earlier handler does not get
        // this event.
        if (entries_[i].removed) {
            continue;
        }
        if (const auto& handler = pick(entries_[i].handlers)) {
            handler(event);
        }
    }
    // A count, not a flag: a handler may cause another delivery, and only the outermost one may
    // move entries.
    if (--dispatching_ == 0) {
        compact();
    }
}

void KeyboardTap::deliver(const TapKeyEvent& event)
{
    dispatch(
        event, [](const Handlers& h) -> const auto& { return h.key; });
}

void KeyboardTap::deliver(const TapButtonEvent& event)
{
    dispatch(
        event, [](const Handlers& h) -> const auto& { return h.button; });
}

void KeyboardTap::deliver(const TapPointerMotion& motion)
{
    dispatch(motion, [](const Handlers& h) -> const std::function<void(const TapPointerMotion&)>& {
        // Static because the picker returns a reference, which must outlive the call; being empty,
        // it makes dispatch skip the subscriber.
        static const std::function<void(const TapPointerMotion&)> none;
        return h.motionInterest == MotionInterest::none ? none : h.motion;
    });
}

} // namespace qm
