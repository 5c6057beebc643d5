#pragma once

#include <QString>
#include <memory>
#include <variant>

namespace qm {

struct PowerAssertionError {
    QString message; // why, as a short phrase ("logind is not running")
};

// One held assertion; destroying it releases it.
class PowerAssertion {
public:
    virtual ~PowerAssertion() = default;
};

using PowerAssertionResult = std::variant<std::unique_ptr<PowerAssertion>, PowerAssertionError>;

// Holding off idle sleep through the desktop's services. Only idleness is held off: a
// suspend the user asks for still happens. Main thread only.
class PowerAssertions {
public:
    virtual ~PowerAssertions() = default;

    // The system does not suspend for idleness while the assertion lives.
    virtual PowerAssertionResult preventIdleSystemSleep(const QString& reason) = 0;
    // The screen neither blanks nor locks for idleness while the assertion lives.
    virtual PowerAssertionResult preventIdleDisplaySleep(const QString& reason) = 0;
};

} // namespace qm
