#pragma once

#include "platform/PowerAssertions.hpp"

#include <QStringList>
#include <optional>

namespace qm {

// Assertions that only count: a log of every take and release ("take system", "release
// display"), the number held of each kind, and failures a test asks for.
class FakePowerAssertions final : public PowerAssertions {
public:
    enum class Kind {
        system,
        display
    };

    FakePowerAssertions();

    PowerAssertionResult preventIdleSystemSleep(const QString& reason) override;
    PowerAssertionResult preventIdleDisplaySleep(const QString& reason) override;

    // Every request of that kind fails with this error until cleared with nullopt.
    void setFailure(Kind kind, std::optional<PowerAssertionError> error);
    int held(Kind kind) const;
    const QStringList& log() const;
    void clearLog();
    const QString& lastReason() const;

private:
    struct State;
    PowerAssertionResult take(Kind kind, const QString& reason);

    std::shared_ptr<State> state_; // shared with the held assertions, which may outlive the fake
};

} // namespace qm
