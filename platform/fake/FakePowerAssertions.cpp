/*
 * Hands out counted assertion objects and writes each take, refusal and release to a log. Both
 * public requests go through take, which either returns the failure set for that kind or creates
 * an object whose destructor gives the count back. The counts and log sit in a shared state block
 * that each object also keeps alive.
 */
#include "platform/fake/FakePowerAssertions.hpp"

namespace qm {

struct FakePowerAssertions::State {
    QStringList log;
    // Both arrays are indexed by the numeric value of Kind, system 0 and display 1, so a further
    // kind needs longer arrays.
    int held[2] = {0, 0};
    std::optional<PowerAssertionError> failure[2];
    QString lastReason;
};

namespace {

QString nameOf(FakePowerAssertions::Kind kind)
{
    return kind == FakePowerAssertions::Kind::system ? QStringLiteral("system") : QStringLiteral("display");
}

} // namespace

FakePowerAssertions::FakePowerAssertions() : state_(std::make_shared<State>()) { }

PowerAssertionResult FakePowerAssertions::preventIdleSystemSleep(const QString& reason)
{
    return take(Kind::system, reason);
}

PowerAssertionResult FakePowerAssertions::preventIdleDisplaySleep(const QString& reason)
{
    return take(Kind::display, reason);
}

PowerAssertionResult FakePowerAssertions::take(Kind kind, const QString& reason)
{
    const auto index = static_cast<std::size_t>(kind);
    // Recorded before the failure check, so a refused request also updates the last reason.
    state_->lastReason = reason;
    // A refusal returns before the count changes and creates no object, so no release follows it.
    if (const auto& failure = state_->failure[index]) {
        state_->log << QStringLiteral("refuse ") + nameOf(kind);
        return *failure;
    }
    // Being local to a member function gives this class access to the private State.
    class Held final : public PowerAssertion {
    public:
        Held(std::shared_ptr<State> state, Kind kind) : state_(std::move(state)), kind_(kind) { }
        ~Held() override
        {
            --state_->held[static_cast<std::size_t>(kind_)];
            state_->log << QStringLiteral("release ") + nameOf(kind_);
        }

    private:
        std::shared_ptr<State> state_;
        Kind kind_;
    };
    // Counted per object: two takes and one release of the same kind leave 1 held.
    ++state_->held[index];
    state_->log << QStringLiteral("take ") + nameOf(kind);
    return std::make_unique<Held>(state_, kind);
}

void FakePowerAssertions::setFailure(Kind kind, std::optional<PowerAssertionError> error)
{
    state_->failure[static_cast<std::size_t>(kind)] = std::move(error);
}

int FakePowerAssertions::held(Kind kind) const { return state_->held[static_cast<std::size_t>(kind)]; }
const QStringList& FakePowerAssertions::log() const { return state_->log; }
void FakePowerAssertions::clearLog() { state_->log.clear(); }
const QString& FakePowerAssertions::lastReason() const { return state_->lastReason; }

} // namespace qm
