#pragma once

#include "app/App/ModuleRuntimeProtocol.hpp"
#include "app/Modules/MicroUtilities/ScreenColorSampler.hpp"
#include "app/Modules/MicroUtilities/UtilityStudioTab.hpp"

#include <QColor>
#include <QMetaObject>
#include <QSizeF>
#include <QTimer>
#include <memory>
#include <optional>

namespace qm {

class FloatingPanelController;
class MicroUtilitiesStore;
class ModuleContext;

// The utility studio: a floating panel with a calculator, a currency converter fed by
// live rates, a world clock and a screen colour sampler. Its hot key, tile and palette
// rows open the studio on a tab, or close it when it already shows that tab; the clock
// ticks only while the studio is open. Main thread only.
class MicroUtilitiesModuleRuntime final : public ModuleRuntimeProtocol {
    Q_OBJECT
public:
    static constexpr QSizeF studioSize{460, 500};
    static constexpr double studioVerticalRatio = 0.56;
    static constexpr int clockPeriodMs = 1000;
    static constexpr int recentColorsLimit = 8;
    static constexpr double failureToastSeconds = 3.0;

    // The rates come from RatesServiceAddress::configured(). The context outlives the runtime.
    explicit MicroUtilitiesModuleRuntime(ModuleContext& context, QObject* parent = nullptr);
    // The rates come from `ratesAddress`, a refresh ending after `ratesDeadlineMs` at the latest.
    MicroUtilitiesModuleRuntime(ModuleContext& context, const QString& ratesAddress, int ratesDeadlineMs,
                                QObject* parent = nullptr);
    ~MicroUtilitiesModuleRuntime() override;

    // --- the module contract
    ModuleID moduleID() const override { return ModuleID::utilities; }
    bool isRunning() const override { return isRunning_; }
    std::optional<ControlCenterModuleState> controlCenterState() const override;
    void start() override;
    void stop() override;
    void reloadConfiguration() override;
    // Opens the studio on the tab last used, or closes it when it shows that tab.
    void triggerPrimaryAction() override;
    std::unique_ptr<QWidget> makeSettingsView() override;
    QList<CommandPaletteItem> commandPaletteItems(const QString& query) override;

    // Opens the studio on `tab`; closes it when it is open on that tab already.
    void openStudio(UtilityStudioTab tab);
    // Onto the clipboard, with the "Copied to Clipboard" toast.
    void copyUtilityOutput(const QString& text);
    // Lets the user pick a pixel of the screen. The studio steps aside while the
    // sampler is up; a picked colour becomes the newest sample, its hex text is copied and
    // the studio opens on its colour tab. A cancel leaves everything as it was.
    void pickColor();

    // --- parts, for the views and tests
    MicroUtilitiesStore& store() const { return *store_; }
    FloatingPanelController& panelController() const { return *panel_; }
    ScreenColorSampler& colorSampler() const { return *sampler_; }
    ModuleContext& context() const { return context_; }
    bool isClockRunning() const { return clock_.isActive(); }
    // Whether this start's rate refresh waits to begin.
    bool isRatesRefreshPending() const { return startRatesRefresh_.isActive(); }

private:
    void openStudio(UtilityStudioTab tab, bool bypassPrecheck);
    void startClockLoop();
    void stopClockLoop();
    void beginSampling(std::optional<UtilityStudioTab> studioToRestore);
    void finishSampling(const ScreenColorSampler::Result& result);
    void recordSample(const QColor& color);

    ModuleContext& context_;
    bool isRunning_ = false;
    std::unique_ptr<MicroUtilitiesStore> store_;
    std::unique_ptr<FloatingPanelController> panel_;
    std::unique_ptr<ScreenColorSampler> sampler_;
    QTimer clock_;
    // Each start asks for the rates once, as soon as the start is over: beside the
    // program (HttpGet), so nothing of it slows the start. Any refresh meanwhile counts.
    QTimer startRatesRefresh_;
    // Starts the sampler once the studio has faded out of the way.
    QMetaObject::Connection samplingAfterDismissal_;
    // The tab the studio showed before it stepped aside for the sampler.
    std::optional<UtilityStudioTab> studioToRestore_;
};

} // namespace qm
