#pragma once

#include <deque>
#include <functional>
#include <memory>

namespace qm {

// Keys and clicks that act on the rows listed for a typed query (Return, the arrows, a
// click on a row), where the answer to the query is worked out beside the UI thread: each
// runs at once while the rows on screen answer what was typed, and otherwise waits, in
// the order it came, until the answer is in, so that none acts on rows of an earlier
// query. Main thread only.
class QueryAnswerGate {
public:
    using Action = std::function<void()>;

    // `answered` says whether the rows listed now answer the query as it stands.
    explicit QueryAnswerGate(std::function<bool()> answered);

    // Whether an action now would wait: the answer is not in, or others wait before it.
    bool mustWait() const;
    // Runs `action` now, or once the answer is in, after those already waiting.
    void act(Action action);
    // The view listed an answer: the actions waiting run, in order, while the rows answer.
    // An action may end the gate's owner; those after it are then dropped.
    void answerArrived();
    // The query changed or the view closed: what waited for the earlier answer is dropped.
    void drop() { waiting_.clear(); }
    bool isHolding() const { return !waiting_.empty(); }

private:
    std::function<bool()> answered_;
    std::deque<Action> waiting_;
    // Gone with the gate: a waiting action that closes the view ends the run.
    std::shared_ptr<const bool> alive_ = std::make_shared<const bool>(true);
};

} // namespace qm
