/*
 * Turns keep awake on and off by holding up to two power inhibitors, system and display, and runs
 * the countdown of a timed activation. Settings page, palette rows and toggle lead into activate()
 * or deactivate(); activate() stores the preset, takes the inhibitors, then sets the end time, the
 * remaining seconds and the active flag. That stored end time is what counts: a tick or a wake
 * merely works out the remainder again from the clock. State changes pass through small setters
 * that signal real changes only, so the control center and the palette refresh when their content
 * may differ.
 */
#include "app/Modules/KeepAwake/KeepAwakeModuleRuntime.hpp"

#include "app/App/ModuleContext.hpp"
#include "app/App/SoftWarningToastManager.hpp"
#include "app/Modules/KeepAwake/KeepAwakeSettingsView.hpp"
#include "app/Modules/KeepAwake/PowerAssertionErrorText.hpp"
#include "core/Engines/CountdownText.hpp"
#include "core/I18n/LocalizationManager.hpp"
#include "core/Storage/AppSettings.hpp"
#include "platform/PowerAssertions.hpp"

#include <QPointer>

namespace qm {

namespace {

constexpr double activatedToastSeconds = 1.8;
constexpr double offToastSeconds = 1.6;
constexpr double completedToastSeconds = 2.2;
constexpr double problemToastSeconds = 3.2;

// Whole seconds up to `end`, rounded up; 0 or less once it has passed.
std::int64_t secondsUntil(qint64 end, qint64 now)
{
    // Rounding up means 0 is reached only when the end is: 1 ms left gives 1, 1001 ms gives 2,
    // while 0 or -500 ms gives 0 and -1500 ms gives -1. Rounding down would end a countdown up to
    // a second early.
    const qint64 left = end - now;
    return left > 0 ? (left + 999) / 1000 : left / 1000;
}

} // namespace

KeepAwakeModuleRuntime::KeepAwakeModuleRuntime(ModuleContext& context, QObject* parent)
    : KeepAwakeModuleRuntime(context, Options{}, parent)
{ }

KeepAwakeModuleRuntime::KeepAwakeModuleRuntime(ModuleContext& context, Options options, QObject* parent)
    : ModuleRuntimeProtocol(parent), context_(context), options_(std::move(options))
{
    // Qt's default coarse timer may drift by 5 percent, about 50 ms at a one-second interval,
    // enough for the shown seconds to jump unevenly.
    tickTimer_.setTimerType(Qt::PreciseTimer);
    tickTimer_.setInterval(options_.tickInterval);
    connect(&tickTimer_, &QTimer::timeout, this, &KeepAwakeModuleRuntime::catchUpWithClock);
    // Loaded here as well as in start(), because activate() may be called on a module that was
    // never started and needs the stored display choice.
    loadPreferences();
}

// Lets the inhibitors go without deactivate(), so destruction sends no state signals and shows no
// toast.
KeepAwakeModuleRuntime::~KeepAwakeModuleRuntime() { releaseAssertions(); }

// ------------------------------------------------------------------ observable setters

void KeepAwakeModuleRuntime::setRunning(bool running)
{
    if (isRunning_ != running) {
        isRunning_ = running;
        emit isRunningChanged(running);
    }
}

void KeepAwakeModuleRuntime::setActive(bool active)
{
    // The field is set before the signals go out, so a slot that reads isActive() or asks for the
    // palette rows gets the new state. The same order holds in the setters below.
    if (isActive_ != active) {
        isActive_ = active;
        emit isActiveChanged(active);
        emit controlCenterStateChanged();
        emit commandPaletteItemsChanged();
    }
}

void KeepAwakeModuleRuntime::setRemainingPresetSeconds(std::optional<std::int64_t> seconds)
{
    // On a timed activation this passes once for each new second; a second tick within the same
    // whole second gives an equal value and stays quiet.
    if (remainingPresetSeconds_ != seconds) {
        remainingPresetSeconds_ = seconds;
        emit remainingPresetSecondsChanged();
        emit controlCenterStateChanged();
        emit commandPaletteItemsChanged();
    }
}

void KeepAwakeModuleRuntime::setPreventDisplaySleepValue(bool prevent)
{
    if (preventDisplaySleep_ != prevent) {
        preventDisplaySleep_ = prevent;
        emit preventDisplaySleepChanged(prevent);
    }
}

void KeepAwakeModuleRuntime::setSelectedPresetValue(KeepAwakePreset preset)
{
    if (selectedPreset_ != preset) {
        selectedPreset_ = preset;
        emit selectedPresetChanged(preset);
        // The palette's toggle row names the selected preset in its title while keep awake is off,
        // so its rows go stale here.
        emit commandPaletteItemsChanged();
    }
}

// ------------------------------------------------------------------ preferences

void KeepAwakeModuleRuntime::loadPreferences()
{
    // Read only: a stored preset that names none reads as one hour and stays as it is.
    const AppSettings& settings = context_.cachedSettings();
    setPreventDisplaySleepValue(settings.keepAwakePreventDisplaySleep);
    setSelectedPresetValue(
        KeepAwakePresets::fromRawValue(settings.keepAwakeDefaultPreset).value_or(KeepAwakePreset::hour1));
}

bool KeepAwakeModuleRuntime::persistPreferences(bool preventDisplaySleep, KeepAwakePreset preset)
{
    // Both preferences are written in one go, so a caller changing one passes the current value of
    // the other.
    const QString raw = KeepAwakePresets::rawValue(preset);
    return context_.writeSettings([&](AppSettings& settings) {
        settings.keepAwakePreventDisplaySleep = preventDisplaySleep;
        settings.keepAwakeDefaultPreset = raw;
    });
}

bool KeepAwakeModuleRuntime::setSelectedPreset(KeepAwakePreset preset)
{
    if (!persistPreferences(preventDisplaySleep_, preset)) {
        // Emitted directly, since setSelectedPresetValue() would say nothing about a value that
        // has not changed, and a control already showing the refused choice would keep it.
        emit selectedPresetChanged(selectedPreset_);
        return false;
    }
    setSelectedPresetValue(preset);
    return true;
}

void KeepAwakeModuleRuntime::setPreventDisplaySleep(bool prevent)
{
    if (!persistPreferences(prevent, selectedPreset_)) {
        emit preventDisplaySleepChanged(preventDisplaySleep_);
        return;
    }
    setPreventDisplaySleepValue(prevent);
    // While off there is nothing to take again; the next activate() reads the new value through
    // recreateAssertions().
    if (!isActive_)
        return;
    retakeAssertions();
}

// ------------------------------------------------------------------ assertions

std::optional<QString> KeepAwakeModuleRuntime::recreateAssertions(std::optional<QString>& displayProblem)
{
    // The old inhibitors go first, so a refusal further down leaves none from an earlier
    // activation behind. The system one is asked for next, and without it the display one is not
    // requested at all.
    releaseAssertions();
    PowerAssertions* power = context_.platform().powerAssertions.get();
    if (!power)
        return context_.localization().string(QStringLiteral("module.keepawake.no_power_service"));
    auto system = power->preventIdleSystemSleep(assertionReason);
    if (auto* error = std::get_if<PowerAssertionError>(&system))
        return PowerAssertionErrorText::describe(*error, context_.localization());
    systemAssertion_ = std::move(std::get<std::unique_ptr<PowerAssertion>>(system));
    if (preventDisplaySleep_) {
        auto display = power->preventIdleDisplaySleep(assertionReason);
        // A refused display inhibitor is handed back through the parameter and the function still
        // returns no failure: the system inhibitor stays held and the caller only warns.
        if (auto* error = std::get_if<PowerAssertionError>(&display))
            displayProblem = PowerAssertionErrorText::describe(*error, context_.localization());
        else
            displayAssertion_ = std::move(std::get<std::unique_ptr<PowerAssertion>>(display));
    }
    return std::nullopt;
}

void KeepAwakeModuleRuntime::retakeAssertions()
{
    // The end time and the timer are left alone: a 15-minute activation whose display choice
    // changes after 5 minutes still has 10 to run.
    std::optional<QString> displayProblem;
    if (const auto failure = recreateAssertions(displayProblem))
        failActivation(*failure);
    else if (displayProblem)
        warnDisplayNotHeld(*displayProblem);
}

void KeepAwakeModuleRuntime::releaseAssertions()
{
    // Display first, then system.
    displayAssertion_.reset();
    systemAssertion_.reset();
}

void KeepAwakeModuleRuntime::failActivation(const QString& reason)
{
    // Needed even when nothing was on yet, because the same path serves a restart or a retake,
    // where an earlier countdown is still running without its inhibitors. Passing false keeps the
    // "off" toast from appearing beside the warning.
    deactivate(false);
    toast(context_.localization().string(QStringLiteral("module.keepawake.toast.not_started"),
                                         {{QStringLiteral("reason"), reason}}),
          QStringLiteral("exclamationmark.triangle"), true, problemToastSeconds);
}

void KeepAwakeModuleRuntime::warnDisplayNotHeld(const QString& reason)
{
    toast(context_.localization().string(QStringLiteral("module.keepawake.toast.display_may_sleep"),
                                         {{QStringLiteral("reason"), reason}}),
          QStringLiteral("exclamationmark.triangle"), true, problemToastSeconds);
}

// ------------------------------------------------------------------ on and off

void KeepAwakeModuleRuntime::activate(KeepAwakePreset preset)
{
    // Also while the module is stopped (from its settings page): the countdown and the
    // page's Turn Off end it, and only the wake watch waits for start().
    if (!setSelectedPreset(preset))
        return;
    std::optional<QString> displayProblem;
    // The preset has been stored by now, so it remains the default even if the inhibitors are
    // refused. There is no check for being active already: choosing a preset again replaces the
    // inhibitors and restarts the time.
    if (const auto failure = recreateAssertions(displayProblem)) {
        failActivation(*failure);
        return;
    }
    const std::optional<std::int64_t> duration = KeepAwakePresets::durationSeconds(preset);
    // Seconds become milliseconds on the clock: 15 minutes is 900 s, so the end lies 900000 ms
    // from now. No end time marks an indefinite activation, which catchUpWithClock() skips.
    presetEndMsecs_ = duration ? std::optional(options_.now() + *duration * 1000) : std::nullopt;
    // Set before the active flag, so that slots told of the activation find the countdown in
    // place; with no remaining seconds, remainingText() would read as indefinite.
    setRemainingPresetSeconds(duration);
    setActive(true);
    // An indefinite activation has nothing to count: no timer wakes for it.
    if (duration)
        tickTimer_.start();
    else
        tickTimer_.stop();
    if (displayProblem)
        warnDisplayNotHeld(*displayProblem);
    else
        toast(withDuration(KeepAwakePresets::fullLabel(preset, context_.localization())),
              QStringLiteral("cup.and.saucer.fill"), false, activatedToastSeconds);
}

void KeepAwakeModuleRuntime::deactivate(bool showToast)
{
    tickTimer_.stop();
    releaseAssertions();
    // Read before setActive(false) clears it, otherwise the "off" toast could not tell a real
    // switch-off from a call made while already off.
    const bool wasActive = isActive_;
    presetEndMsecs_.reset();
    setRemainingPresetSeconds(std::nullopt);
    setActive(false);
    if (showToast && wasActive)
        toast(context_.localization().string(QStringLiteral("module.keepawake.toast.off")),
              QStringLiteral("cup.and.saucer"), false, offToastSeconds);
}

void KeepAwakeModuleRuntime::catchUpWithClock()
{
    // A wake signal can arrive while keep awake is off or indefinite, when there is no end time to
    // compare with.
    if (!isActive_ || !presetEndMsecs_)
        return;
    // Taken from the clock rather than counted down by one, so late or missed ticks do no harm: if
    // the machine slept through the last 10 minutes, the first call after waking finds 0 or less
    // and finishes.
    const std::int64_t remaining = secondsUntil(*presetEndMsecs_, options_.now());
    if (remaining <= 0) {
        // Silent, because the "completed" toast below stands in for the "off" one.
        deactivate(false);
        toast(context_.localization().string(QStringLiteral("module.keepawake.toast.completed")),
              QStringLiteral("checkmark.circle"), false, completedToastSeconds);
        return;
    }
    setRemainingPresetSeconds(remaining);
}

QString KeepAwakeModuleRuntime::formatDuration(std::int64_t seconds) { return CountdownText::format(seconds); }

QString KeepAwakeModuleRuntime::remainingText() const
{
    return remainingPresetSeconds_ ? formatDuration(*remainingPresetSeconds_)
                                   : context_.localization().string(QStringLiteral("module.keepawake.indefinite"));
}

QString KeepAwakeModuleRuntime::withDuration(const QString& duration) const
{
    return context_.localization().string(QStringLiteral("module.keepawake.with_duration"),
                                          {{QStringLiteral("duration"), duration}});
}

void KeepAwakeModuleRuntime::toast(const QString& text, const QString& symbol, bool warning, double seconds)
{
    context_.toastManager().showMessage(text, symbol, warning, seconds);
}

// ------------------------------------------------------------------ the module contract

std::optional<ControlCenterModuleState> KeepAwakeModuleRuntime::controlCenterState() const
{
    if (!isActive_)
        return ControlCenterModuleState{false, std::nullopt, std::nullopt};
    return ControlCenterModuleState{true, remainingText(), remainingPresetSeconds_};
}

void KeepAwakeModuleRuntime::start()
{
    if (isRunning_)
        return;
    setRunning(true);
    loadPreferences();
    // The connection is kept so that stop() can cut it; otherwise each start after a stop would
    // add another call per wake.
    wakeObserver_ = connect(&context_, &ModuleContext::systemDidWake, this, &KeepAwakeModuleRuntime::catchUpWithClock);
}

void KeepAwakeModuleRuntime::stop()
{
    if (!isRunning_)
        return;
    setRunning(false);
    disconnect(wakeObserver_);
    deactivate(false);
}

void KeepAwakeModuleRuntime::reloadConfiguration()
{
    // Remembered before loading, since only a changed display choice calls for new inhibitors. A
    // changed default preset leaves a running countdown as it is and counts from the next toggle.
    const bool preventedDisplay = preventDisplaySleep_;
    loadPreferences();
    if (!isActive_ || preventDisplaySleep_ == preventedDisplay)
        return;
    retakeAssertions();
}

void KeepAwakeModuleRuntime::triggerPrimaryAction()
{
    if (isActive_)
        deactivate(true);
    else
        activate(selectedPreset_);
}

std::unique_ptr<QWidget> KeepAwakeModuleRuntime::makeSettingsView()
{
    return std::make_unique<KeepAwakeSettingsView>(*this, context_.localization());
}

QList<CommandPaletteItem> KeepAwakeModuleRuntime::commandPaletteItems(const QString& query)
{
    // The actions below may be run after this object is gone; the guarded pointer then reads as
    // null and they do nothing.
    QPointer<KeepAwakeModuleRuntime> self(this);
    QList<CommandPaletteItem> rows;

    const LocalizationManager& texts = context_.localization();
    CommandPaletteItem toggle;
    toggle.id = QStringLiteral("keepawake.toggle");
    toggle.moduleID = ModuleID::keepawake;
    if (isActive_) {
        toggle.title = texts.string(QStringLiteral("module.keepawake.palette.turn_off"));
        toggle.subtitle = remainingText();
        toggle.sfSymbol = QStringLiteral("cup.and.saucer.fill");
    } else {
        toggle.title = texts.string(QStringLiteral("module.keepawake.palette.turn_on"),
                                    {{QStringLiteral("preset"), KeepAwakePresets::title(selectedPreset_, texts)}});
        toggle.subtitle = texts.string(QStringLiteral("module.keepawake.palette.turn_on_subtitle"));
        toggle.sfSymbol = QStringLiteral("cup.and.saucer");
    }
    toggle.badge = context_.hotkeyDisplay(ModuleID::keepawake);
    toggle.keywords = {QStringLiteral("keepawake"), QStringLiteral("awake"), QStringLiteral("caffeine"),
                       QStringLiteral("sleep"), QStringLiteral("amphetamine")};
    // Whether this turns on or off is decided when it runs, not when the row was built, so a row
    // listed as "turn off" turns on if the countdown has ended meanwhile.
    toggle.action = [self] {
        if (self)
            self->triggerPrimaryAction();
    };
    rows << toggle;

    for (KeepAwakePreset preset : KeepAwakePresets::all) {
        const QString label = KeepAwakePresets::fullLabel(preset, texts);
        CommandPaletteItem row;
        row.id = QStringLiteral("keepawake.preset.") + KeepAwakePresets::rawValue(preset);
        row.title = withDuration(label);
        row.subtitle = KeepAwakePresets::paletteSubtitle(preset, texts);
        row.sfSymbol = QStringLiteral("timer");
        row.moduleID = ModuleID::keepawake;
        row.keywords = {QStringLiteral("keepawake"), QStringLiteral("awake"), QStringLiteral("timer"),
                        KeepAwakePresets::title(preset, texts), label};
        row.action = [self, preset] {
            if (self)
                self->activate(preset);
        };
        rows << row;
    }

    const QString needle = query.trimmed().toLower();
    // A blank query gives all seven rows, the toggle and then the six presets.
    if (needle.isEmpty())
        return rows;
    QList<CommandPaletteItem> matching;
    for (const CommandPaletteItem& row : std::as_const(rows)) {
        // Title, subtitle and keywords are joined into one lowercase text, so "CAFF" finds the
        // toggle through its keyword "caffeine", and a query may also run across two neighbouring
        // fields.
        const QString haystack =
            (QStringList{row.title, row.subtitle.value_or(QString())} + row.keywords).join(QLatin1Char(' ')).toLower();
        if (haystack.contains(needle))
            matching << row;
    }
    return matching;
}

} // namespace qm
