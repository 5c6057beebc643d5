#pragma once

#include <QString>
#include <memory>
#include <variant>

namespace qm {

// Why an assertion was not taken. The program words each reason itself, in the UI
// language; `detail` is the refusing service's own message, shown as it was sent.
struct PowerAssertionError {
    enum class Reason {
        noSystemBus,         // no system bus to reach logind on
        logindMissing,       // logind is not running
        logindRefused,       // logind answered with an error (detail)
        noInhibitor,         // logind's answer held no inhibitor
        inhibitorNotKept,    // our own copy of the inhibitor could not be made
        noScreenSaverCookie, // the screen saver's answer held no cookie
        screenSaverRefused,  // the screen saver answered with an error (detail)
        noScreenSaver,       // no screen-saver service, and the X server cannot be asked
    };
    Reason reason;
    QString detail = {};
    bool operator==(const PowerAssertionError&) const = default;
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
