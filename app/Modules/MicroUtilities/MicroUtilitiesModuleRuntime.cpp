/*
 * Runs the utility studio from the module's start to its stop and ties the panel, the store and
 * the colour sampler together. Requests to show the studio meet in one openStudio, which toggles,
 * brings the store up to date, builds a new view and starts the clock; the panel's dismissal stops
 * the clock again. Store signals are passed on as control centre or palette changes. Picking a
 * colour is a chain of callbacks: the panel is dismissed, its dismissed signal starts the sampler,
 * and the result reopens the studio. That chain can be cut at each wait by stop, which is why the
 * waiting connection and the tab to restore are members.
 */
#include "app/Modules/MicroUtilities/MicroUtilitiesModuleRuntime.hpp"

#include "app/App/FloatingPanelController.hpp"
#include "app/App/ModuleContext.hpp"
#include "app/App/SoftWarningToastManager.hpp"
#include "app/Modules/MicroUtilities/MicroUtilitiesSettingsView.hpp"
#include "app/Modules/MicroUtilities/MicroUtilitiesStore.hpp"
#include "app/Modules/MicroUtilities/RatesServiceAddress.hpp"
#include "app/Modules/MicroUtilities/SampledColorRecord.hpp"
#include "app/Modules/MicroUtilities/ScreenColorSampler.hpp"
#include "app/Modules/MicroUtilities/UtilityStudioView.hpp"
#include "core/Engines/MathCurrencyEngine.hpp"
#include "core/I18n/LocalizationManager.hpp"
#include "platform/PanelWindowing.hpp"

#include <QPointer>
#include <utility>

namespace qm {

namespace {

FloatingPanelConfiguration studioConfiguration()
{
    return FloatingPanelConfiguration{
        GlassBackground::Material::hudWindow, GlassBackground::BlendingMode::behindWindow, 16, true, true, true, true};
}

// Runs `action` on the runtime if it still exists.
template <typename Action> std::function<void()> weakly(MicroUtilitiesModuleRuntime* runtime, Action action)
{
    // The returned function can be held by a view or a palette row, so it carries a QPointer
    // instead of a bare pointer and does nothing once the runtime is gone.
    return [self = QPointer<MicroUtilitiesModuleRuntime>(runtime), action] {
        if (self) {
            action(*self);
        }
    };
}

} // namespace

MicroUtilitiesModuleRuntime::MicroUtilitiesModuleRuntime(ModuleContext& context, QObject* parent)
    : MicroUtilitiesModuleRuntime(context, RatesServiceAddress::configured(), MicroUtilitiesStore::refreshDeadlineMs,
                                  parent)
{ }

MicroUtilitiesModuleRuntime::MicroUtilitiesModuleRuntime(ModuleContext& context, const QString& ratesAddress,
                                                         int ratesDeadlineMs, QObject* parent)
    : ModuleRuntimeProtocol(parent)
    , context_(context)
    , store_(std::make_unique<MicroUtilitiesStore>(context, ratesAddress, ratesDeadlineMs))
    , panel_(std::make_unique<FloatingPanelController>(studioConfiguration(), *context.platform().screens,
                                                       *context.platform().panelWindowing))
    , sampler_(std::make_unique<ScreenColorSampler>(*context.platform().screenCapture,
                                                    *context.platform().panelWindowing, context.localization()))
{
    clock_.setInterval(clockPeriodMs);
    // A coarse timer may be off by about 5%, here 50 ms of 1000, which would show as uneven
    // seconds.
    clock_.setTimerType(Qt::PreciseTimer);
    connect(&clock_, &QTimer::timeout, this, [this] { store_->setNow(QDateTime::currentDateTimeUtc()); });
    startRatesRefresh_.setSingleShot(true);
    startRatesRefresh_.setInterval(0);
    // The store is the receiver, so this connection ends with the store and needs no check of its
    // own.
    connect(&startRatesRefresh_, &QTimer::timeout, store_.get(), &MicroUtilitiesStore::refreshFrankfurterRates);
    // A refresh begun in another way, such as by the settings button, makes the one still queued
    // by start needless.
    connect(store_.get(), &MicroUtilitiesStore::isRefreshingRatesChanged, this, [this] {
        if (store_->isRefreshingRates())
            startRatesRefresh_.stop();
    });
    // The module's hot key toggles the studio.
    panel_->ownsHotkey = [this](const QString& id) { return id == hotkeyID(); };
    // A fresh studio at every opening: the one closed goes.
    panel_->releasesContentWhenDismissed = true;
    panel_->onDismiss = weakly(this, [](MicroUtilitiesModuleRuntime& self) { self.stopClockLoop(); });
    connect(panel_.get(), &FloatingPanelController::dismissed, this,
            &MicroUtilitiesModuleRuntime::controlCenterStateChanged);
    // The status text names the selected tab, so a change of tab alone changes the control centre
    // state.
    connect(store_.get(), &MicroUtilitiesStore::selectedTabChanged, this,
            &MicroUtilitiesModuleRuntime::controlCenterStateChanged);
    // The currency row's subtitle depends on whether the rates are live, and the world clock row's
    // on the number of zones, so the palette rows go stale when either changes.
    connect(store_.get(), &MicroUtilitiesStore::isLiveRatesChanged, this,
            &MicroUtilitiesModuleRuntime::commandPaletteItemsChanged);
    connect(store_.get(), &MicroUtilitiesStore::zonesChanged, this,
            &MicroUtilitiesModuleRuntime::commandPaletteItemsChanged);
}

MicroUtilitiesModuleRuntime::~MicroUtilitiesModuleRuntime()
{
    // Members are destroyed in reverse order of declaration, so the clock and the sampler are gone
    // before the panel. A dismissal reported during the panel's own destruction would then stop a
    // destroyed timer. The QPointer in the callback does not help here, since it is cleared in the
    // QObject destructor, after the members. Both paths out of the panel are therefore cut first.
    disconnect(samplingAfterDismissal_);
    panel_->onDismiss = nullptr;
    stopClockLoop();
}

// Activity follows the panel's visibility, not isRunning_. The text names the selected tab even
// while the studio is closed, which is the tab the primary action would open.
std::optional<ControlCenterModuleState> MicroUtilitiesModuleRuntime::controlCenterState() const
{
    ControlCenterModuleState state;
    state.isActive = panel_->isVisible();
    state.statusText = UtilityStudioTabs::title(store_->selectedTab(), context_.localization());
    return state;
}

// ------------------------------------------------------------------ lifecycle

void MicroUtilitiesModuleRuntime::start()
{
    isRunning_ = true;
    store_->reloadZones();
    startRatesRefresh_.start();
}

// The order matters. The connection that waits for the dismissal has to go before dismiss is
// called, or closing the panel would start the sampler. The tab to restore is cleared before
// cancel, so that a result reported by the cancel finds nothing to bring back and does not reopen
// the studio of a stopped module.
void MicroUtilitiesModuleRuntime::stop()
{
    isRunning_ = false;
    // One not yet begun is not asked; one in flight ends into the store.
    startRatesRefresh_.stop();
    disconnect(samplingAfterDismissal_);
    studioToRestore_.reset();
    sampler_->cancel();
    stopClockLoop();
    panel_->dismiss();
}

void MicroUtilitiesModuleRuntime::reloadConfiguration() { store_->reloadConfiguration(); }

// ------------------------------------------------------------------ the studio

void MicroUtilitiesModuleRuntime::triggerPrimaryAction() { openStudio(store_->selectedTab(), false); }

void MicroUtilitiesModuleRuntime::openStudio(UtilityStudioTab tab) { openStudio(tab, false); }

// Serves both as a toggle and as a plain opening. With the studio open on the currency tab, asking
// for currency closes it, while asking for the world clock replaces the content with a new view on
// that tab. With bypassPrecheck set the first case shows the studio as well, which the return from
// sampling needs.
void MicroUtilitiesModuleRuntime::openStudio(UtilityStudioTab tab, bool bypassPrecheck)
{
    // Opening the studio again overrides a sampler still waiting for it to fade.
    disconnect(samplingAfterDismissal_);
    if (panel_->isVisible() && tab == store_->selectedTab() && !bypassPrecheck) {
        panel_->dismiss();
        emit controlCenterStateChanged();
        return;
    }
    // The tab, the zones and the current time are in the store before the view is built on that
    // store, so the view can start from current values.
    store_->setSelectedTab(tab);
    store_->reloadZones();
    startClockLoop();
    StudioActions actions;
    // The view keeps these callbacks, so each one checks that the runtime still exists before
    // using it.
    actions.copyOutput = [self = QPointer(this)](const QString& text) {
        if (self) {
            self->copyUtilityOutput(text);
        }
    };
    actions.pickColor = weakly(this, [](MicroUtilitiesModuleRuntime& self) { self.pickColor(); });
    actions.close = weakly(this, [](MicroUtilitiesModuleRuntime& self) { self.panel_->dismiss(); });
    panel_->setContent(std::make_unique<UtilityStudioView>(*store_, context_, std::move(actions)));
    panel_->showCentered(studioSize, studioVerticalRatio);
    emit controlCenterStateChanged();
}

void MicroUtilitiesModuleRuntime::startClockLoop()
{
    // Sets the time at once; the first tick comes a full period later, and until then the studio
    // would show the time at which it was last closed.
    store_->setNow(QDateTime::currentDateTimeUtc());
    clock_.start();
}

void MicroUtilitiesModuleRuntime::stopClockLoop() { clock_.stop(); }

void MicroUtilitiesModuleRuntime::copyUtilityOutput(const QString& text) { context_.copyToClipboard(text, true); }

// ------------------------------------------------------------------ colour sampling

void MicroUtilitiesModuleRuntime::pickColor()
{
    // The connection object tests true while a pick waits for the studio to fade, so a second
    // request is ignored in that phase as well as during the sampling itself.
    if (sampler_->isSampling() || samplingAfterDismissal_) {
        return;
    }
    if (!panel_->isVisible()) {
        // No tab is handed over because no studio was open, so a cancelled pick does not open one.
        beginSampling(std::nullopt);
        return;
    }
    // The studio steps aside: it would hide what is under it, and the click that picks
    // a pixel would count as a click outside it. It comes back afterwards.
    const UtilityStudioTab tab = store_->selectedTab();
    // Connected before dismiss is called, so the signal cannot be missed even if the panel reports
    // it at once.
    samplingAfterDismissal_ = connect(panel_.get(), &FloatingPanelController::dismissed, this, [this, tab] {
        // Makes the connection serve a single dismissal. Left in place, it would start the sampler
        // at every later closing of the studio and keep pickColor refusing new requests.
        disconnect(samplingAfterDismissal_);
        beginSampling(tab);
    });
    panel_->dismiss();
}

void MicroUtilitiesModuleRuntime::beginSampling(std::optional<UtilityStudioTab> studioToRestore)
{
    // Stored before the sampler begins, because finishSampling reads it and the result may arrive
    // at any time after begin.
    studioToRestore_ = studioToRestore;
    sampler_->begin([self = QPointer(this)](const ScreenColorSampler::Result& result) {
        if (self) {
            self->finishSampling(result);
        }
    });
}

// Sorts the result into three cases. A colour is recorded, and recordSample opens the studio
// itself, so the remembered tab is dropped. A failure shows its reason and then goes on like a
// cancel: the former tab comes back if the studio was open before.
void MicroUtilitiesModuleRuntime::finishSampling(const ScreenColorSampler::Result& result)
{
    // Takes the tab and clears the member in one step, so that it cannot leak into a later
    // sampling.
    const std::optional<UtilityStudioTab> restore = std::exchange(studioToRestore_, std::nullopt);
    if (const auto* color = std::get_if<QColor>(&result)) {
        recordSample(*color);
        return;
    }
    if (const auto* failure = std::get_if<ScreenColorSampler::Failed>(&result)) {
        context_.toastManager().showMessage(failure->reason, QStringLiteral("exclamationmark.triangle"), true,
                                            failureToastSeconds);
    }
    if (restore) {
        openStudio(*restore, true);
    }
}

// Updates the store before the studio opens, so the new view finds the sample and the recent list
// already in place.
void MicroUtilitiesModuleRuntime::recordSample(const QColor& picked)
{
    const QColor color = picked.toRgb();
    const SampledColorRecord record(QUuid::createUuid(), color.redF(), color.greenF(), color.blueF(), color.alphaF(),
                                    QDateTime::currentDateTimeUtc());
    store_->setSampledColor(record);
    QList<SampledColorRecord> recent = store_->recentColors();
    // Every sample is an entry of its own, newest first.
    recent.prepend(record);
    // With eight entries stored, the new one makes nine and the oldest, now last, falls off.
    if (recent.size() > recentColorsLimit) {
        recent = recent.first(recentColorsLimit);
    }
    store_->setRecentColors(std::move(recent));
    copyUtilityOutput(record.hexString());
    // The precheck is bypassed because the colour tab may be the selected one already, and a
    // visible studio would then be closed instead of shown.
    openStudio(UtilityStudioTab::eyedropper, true);
}

std::unique_ptr<QWidget> MicroUtilitiesModuleRuntime::makeSettingsView()
{
    return std::make_unique<MicroUtilitiesSettingsView>(*this);
}

// ------------------------------------------------------------------ palette

QList<CommandPaletteItem> MicroUtilitiesModuleRuntime::commandPaletteItems(const QString& query)
{
    // Without a hot key text the first row gets no badge at all, rather than an empty one.
    const QString shortcut = context_.hotkeyDisplay(ModuleID::utilities).trimmed();
    const LocalizationManager& texts = context_.localization();
    const auto text = [&texts](const char* key) { return texts.string(QString::fromLatin1(key)); };
    const QString name = CommandPaletteItem::moduleKeyword(texts, ModuleID::utilities);
    QList<CommandPaletteItem> items;
    items << CommandPaletteItem{
        .id = QStringLiteral("utilities.studio.open"),
        .title = text("module.utilities.palette.open"),
        .subtitle = text("module.utilities.palette.open_subtitle"),
        .sfSymbol = QStringLiteral("square.grid.2x2"),
        .moduleID = ModuleID::utilities,
        .badge = shortcut.isEmpty() ? std::nullopt : std::optional(shortcut),
        .keywords = {QStringLiteral("utilities"), QStringLiteral("studio"), QStringLiteral("calculator"),
                     QStringLiteral("currency"), QStringLiteral("clock"), name},
        .action = weakly(this, [](MicroUtilitiesModuleRuntime& self) { self.triggerPrimaryAction(); }),
    };
    items << CommandPaletteItem{
        .id = QStringLiteral("utilities.eyedropper.pick"),
        .title = text("module.utilities.palette.pick"),
        .subtitle = text("module.utilities.palette.pick_subtitle"),
        .sfSymbol = QStringLiteral("eyedropper.halffull"),
        .moduleID = ModuleID::utilities,
        .badge = std::nullopt,
        .keywords = {QStringLiteral("color"), QStringLiteral("eyedropper"), QStringLiteral("hex"),
                     QStringLiteral("rgb"), QStringLiteral("picker"), name},
        .action = weakly(this, [](MicroUtilitiesModuleRuntime& self) { self.pickColor(); }),
    };
    // This row goes through the toggling openStudio, so choosing it while the currency tab is open
    // closes the studio.
    items << CommandPaletteItem{
        .id = QStringLiteral("utilities.currency.open"),
        .title = text("module.utilities.palette.currency"),
        .subtitle = text(store_->isLiveRates() ? "module.utilities.palette.live_rates"
                                               : "module.utilities.palette.offline_rates"),
        .sfSymbol = QStringLiteral("dollarsign.arrow.circlepath"),
        .moduleID = ModuleID::utilities,
        .badge = std::nullopt,
        .keywords = {QStringLiteral("currency"), QStringLiteral("fx"), QStringLiteral("exchange"),
                     QStringLiteral("rate"), name},
        .action = weakly(this, [](MicroUtilitiesModuleRuntime& self) { self.openStudio(UtilityStudioTab::currency); }),
    };
    items << CommandPaletteItem{
        .id = QStringLiteral("utilities.worldclock.open"),
        .title = text("module.utilities.tab.world_clock"),
        .subtitle = texts.plural(QStringLiteral("module.utilities.palette.pinned_zones"), store_->zones().size()),
        .sfSymbol = QStringLiteral("globe"),
        .moduleID = ModuleID::utilities,
        .badge = std::nullopt,
        .keywords = {QStringLiteral("clock"), QStringLiteral("timezone"), QStringLiteral("world"), name},
        .action =
            weakly(this, [](MicroUtilitiesModuleRuntime& self) { self.openStudio(UtilityStudioTab::worldClock); }),
    };

    // The query is trimmed and lower-cased once: " FX " becomes "fx" and finds the currency row
    // through its keyword. A blank query keeps all rows.
    const QString needle = query.trimmed().toLower();
    if (needle.isEmpty()) {
        return items;
    }
    QList<CommandPaletteItem> kept;
    for (CommandPaletteItem& item : items) {
        // Titles and subtitles are lower-cased for the comparison but keywords are compared as
        // they stand, so a keyword has to be written in lower case to be found.
        const bool matches = item.title.toLower().contains(needle)
            || (item.subtitle && item.subtitle->toLower().contains(needle))
            || std::any_of(item.keywords.cbegin(), item.keywords.cend(),
                           [&needle](const QString& keyword) { return keyword.contains(needle); });
        if (matches) {
            // Moving out of the list is fine here because items is not read again after the loop.
            kept << std::move(item);
        }
    }
    return kept;
}

} // namespace qm
