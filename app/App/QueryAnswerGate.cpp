/*
 * Runs actions in the order they came, each only while answered_ returns true; act queues first
 * and then drains through answerArrived, so both use one loop.
 */
#include "app/App/QueryAnswerGate.hpp"

namespace qm {

QueryAnswerGate::QueryAnswerGate(std::function<bool()> answered) : answered_(std::move(answered)) { }

bool QueryAnswerGate::mustWait() const { return !waiting_.empty() || !answered_(); }

void QueryAnswerGate::act(Action action)
{
    waiting_.push_back(std::move(action));
    answerArrived();
}

void QueryAnswerGate::answerArrived()
{
    // next() may destroy this gate, after which waiting_ must not be touched.
    const std::weak_ptr<const bool> alive = alive_;
    while (!waiting_.empty() && answered_()) {
        const Action next = std::move(waiting_.front());
        waiting_.pop_front();
        next();
        if (alive.expired())
            return;
    }
}

} // namespace qm
