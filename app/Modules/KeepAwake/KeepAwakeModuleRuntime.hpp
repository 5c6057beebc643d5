#pragma once

#include "app/App/ModuleRuntimeProtocol.hpp"
#include "app/Modules/KeepAwake/KeepAwakePreset.hpp"

#include <QDateTime>
#include <QMetaObject>
#include <QTimer>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace qm {

class ModuleContext;
class PowerAssertion;

// Keep awake: while active it holds off idle system sleep (and, when the user wants it,
// the screen's blanking) through the desktop's power services, for one of six presets;
// a timed one counts down once a second on the wall clock and is brought in line at
// once when the machine wakes. A service that refuses is said in a warning toast: no
// system inhibitor, nothing turns on; no display inhibitor, keep awake runs without it.
// Main thread only.
class KeepAwakeModuleRuntime final : public ModuleRuntimeProtocol {
    Q_OBJECT
public:
    static inline const QString assertionReason = QStringLiteral("Quillmoor Keep Awake Active");

    struct Options {
        // The wall clock, in milliseconds since the epoch.
        std::function<qint64()> now = &QDateTime::currentMSecsSinceEpoch;
        std::chrono::milliseconds tickInterval{1000};
    };

    // The context outlives the runtime.
    explicit KeepAwakeModuleRuntime(ModuleContext& context, QObject* parent = nullptr);
    KeepAwakeModuleRuntime(ModuleContext& context, Options options, QObject* parent = nullptr);
    ~KeepAwakeModuleRuntime() override;

    // --- the module contract
    ModuleID moduleID() const override { return ModuleID::keepawake; }
    bool isRunning() const override { return isRunning_; }
    std::optional<ControlCenterModuleState> controlCenterState() const override;
    void start() override;
    void stop() override;
    void reloadConfiguration() override;
    // The toggle: off when active, else on with the selected preset.
    void triggerPrimaryAction() override;
    std::unique_ptr<QWidget> makeSettingsView() override;
    QList<CommandPaletteItem> commandPaletteItems(const QString& query) override;

    ModuleContext& context() const { return context_; }

    // --- state
    bool isActive() const { return isActive_; }
    KeepAwakePreset selectedPreset() const { return selectedPreset_; }
    // Whole seconds left of a timed activation; none while off or indefinite.
    std::optional<std::int64_t> remainingPresetSeconds() const { return remainingPresetSeconds_; }
    bool preventDisplaySleep() const { return preventDisplaySleep_; }
    bool isTicking() const { return tickTimer_.isActive(); }
    bool holdsSystemAssertion() const { return static_cast<bool>(systemAssertion_); }
    bool holdsDisplayAssertion() const { return static_cast<bool>(displayAssertion_); }

    // --- preferences: each assignment is stored, also of the current value. One the
    // settings file has no room for is not made (false; the toast says so), and what is in
    // effect is told again, so that a control shows it.
    bool setSelectedPreset(KeepAwakePreset preset);
    // While active, both inhibitors are taken again.
    void setPreventDisplaySleep(bool prevent);

    // --- turning on and off
    // On, or started again, for the preset's full time; the preset becomes the stored default.
    // Whether or not the module runs. Nothing, when the preset cannot be stored.
    void activate(KeepAwakePreset preset);
    // "Keep Awake Off" only when asked and it was on.
    void deactivate(bool showToast);

    static QString formatDuration(std::int64_t seconds);
    // While active: the countdown, or "Indefinite" in the UI language.
    QString remainingText() const;

signals:
    void isRunningChanged(bool running);
    void isActiveChanged(bool active);
    void selectedPresetChanged(qm::KeepAwakePreset preset);
    void remainingPresetSecondsChanged();
    void preventDisplaySleepChanged(bool prevent);

private:
    void setRunning(bool running);
    void setActive(bool active);
    void setRemainingPresetSeconds(std::optional<std::int64_t> seconds);
    void setPreventDisplaySleepValue(bool prevent);
    void setSelectedPresetValue(KeepAwakePreset preset);

    void loadPreferences();
    // Whether the settings file took them.
    bool persistPreferences(bool preventDisplaySleep, KeepAwakePreset preset);
    // The system inhibitor's refusal, when it refused; the display's goes to `displayProblem`.
    std::optional<QString> recreateAssertions(std::optional<QString>& displayProblem);
    // While on: both again, and what a refusal means said (off without the system one).
    void retakeAssertions();
    void releaseAssertions();
    // Ends an activation whose system inhibitor could not be had, and says why.
    void failActivation(const QString& reason);
    void warnDisplayNotHeld(const QString& reason);
    // The remaining time from the wall clock; the end of a countdown when none is left.
    void catchUpWithClock();
    void toast(const QString& text, const QString& symbol, bool warning, double seconds);
    // "Keep Awake · 15 Minutes".
    QString withDuration(const QString& duration) const;

    ModuleContext& context_;
    Options options_;
    bool isRunning_ = false;
    bool isActive_ = false;
    KeepAwakePreset selectedPreset_ = KeepAwakePreset::hour1;
    std::optional<std::int64_t> remainingPresetSeconds_;
    bool preventDisplaySleep_ = true;
    std::optional<qint64> presetEndMsecs_;
    std::unique_ptr<PowerAssertion> systemAssertion_;
    std::unique_ptr<PowerAssertion> displayAssertion_;
    QTimer tickTimer_;
    QMetaObject::Connection wakeObserver_;
};

} // namespace qm
