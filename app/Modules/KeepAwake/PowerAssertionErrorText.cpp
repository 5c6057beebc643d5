/*
 * Turns the reason of a failed power assertion into a localized sentence: keyOf() picks the text
 * key, and describe() looks it up with the error's detail filled in.
 */
#include "app/Modules/KeepAwake/PowerAssertionErrorText.hpp"

#include "core/I18n/LocalizationManager.hpp"

namespace qm::PowerAssertionErrorText {

namespace {

const char* keyOf(PowerAssertionError::Reason reason)
{
    using Reason = PowerAssertionError::Reason;
    // Without a default label, compilers that check enum switches can point out a newly added
    // reason that has no text yet.
    switch (reason) {
    case Reason::noSystemBus:
        return "module.keepawake.reason.no_system_bus";
    case Reason::logindMissing:
        return "module.keepawake.reason.logind_missing";
    case Reason::logindRefused:
        return "module.keepawake.reason.logind_refused";
    case Reason::noInhibitor:
        return "module.keepawake.reason.no_inhibitor";
    case Reason::inhibitorNotKept:
        return "module.keepawake.reason.inhibitor_not_kept";
    case Reason::noScreenSaverCookie:
        return "module.keepawake.reason.no_cookie";
    case Reason::screenSaverRefused:
        return "module.keepawake.reason.screen_saver_refused";
    case Reason::noScreenSaver:
        return "module.keepawake.reason.no_screen_saver";
    }
    // Reached by a value outside the cases above, which then gets the general message.
    return "module.keepawake.no_power_service";
}

} // namespace

QString describe(const PowerAssertionError& error, const LocalizationManager& texts)
{
    // Each text may place the service's own message through its "detail" placeholder. The keys are
    // plain ASCII, so fromLatin1 loses nothing.
    return texts.string(QString::fromLatin1(keyOf(error.reason)), {{QStringLiteral("detail"), error.detail}});
}

} // namespace qm::PowerAssertionErrorText
