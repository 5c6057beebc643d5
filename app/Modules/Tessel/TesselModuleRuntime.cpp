/*
 * Ties the tiling grid's settings, presets and hot keys to a floating overlay and to the code that
 * moves other applications' windows. Opening the overlay reloads the settings, finds the target
 * application and its screen, and hands the view a set of callbacks; ranges come back through
 * these as previews, and a commit closes the panel before the window moves. Changed settings are
 * written first and take effect afterwards, whereas changed presets take effect at once and are
 * written later. Preset hot keys are in force between start() and stop(), and are registered again
 * when the presets change.
 */
#include "app/Modules/Tessel/TesselModuleRuntime.hpp"

#include "core/Engines/ApplicationNames.hpp"

#include "app/App/FloatingPanelController.hpp"
#include "app/App/HotkeyManager.hpp"
#include "app/App/ModuleContext.hpp"
#include "app/App/NoRoomNotice.hpp"
#include "app/App/PermissionManager.hpp"
#include "app/App/SoftWarningToastManager.hpp"
#include "app/App/TargetAppTracker.hpp"
#include "app/App/WindowTiler.hpp"
#include "app/Modules/Tessel/TesselOverlayView.hpp"
#include "app/Modules/Tessel/TesselPreviewWindowController.hpp"
#include "app/Modules/Tessel/TesselSettingsView.hpp"
#include "app/Modules/Tessel/TesselTexts.hpp"
#include "core/Engines/TesselGridMath.hpp"
#include "core/I18n/LocalizationManager.hpp"
#include "core/Storage/PortableStorage.hpp"
#include "platform/PreferenceStore.hpp"

#include <QCoreApplication>
#include <QDateTime>

#include <atomic>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <numeric>

namespace qm {

namespace {

constexpr double noWindowToastSeconds = 2.0;
constexpr double guidanceToastSeconds = 3.2;
constexpr double savedToastSeconds = 1.8;

FloatingPanelConfiguration overlayConfiguration()
{
    return FloatingPanelConfiguration{
        GlassBackground::Material::hudWindow, GlassBackground::BlendingMode::behindWindow, 16, true, true, true, true};
}

// The value is clamped at 64 bits before the cast, so a huge stored number ends at the maximum
// instead of being cut down to some unrelated int.
int clampGrid(std::int64_t value)
{
    return static_cast<int>(
        std::clamp<std::int64_t>(value, TesselModuleRuntime::minimumGridSize, TesselModuleRuntime::maximumGridSize));
}

double clampGap(double gap)
{
    // NaN needs its own test: it compares false with everything, so it would pass the check for
    // negatives and come out of std::min unchanged. A gap of -3 becomes 0, and infinity becomes
    // the maximum.
    if (std::isnan(gap) || gap < 0) {
        return 0;
    }
    return std::min(gap, TesselModuleRuntime::maximumWindowGap);
}

} // namespace

// Builds the panel and the preview and loads the settings and presets, but registers no preset hot
// key; that waits for start().
TesselModuleRuntime::TesselModuleRuntime(ModuleContext& context, QObject* parent)
    : ModuleRuntimeProtocol(parent)
    , context_(context)
    , tracker_(&context.targetAppTracker())
    , tiler_(&context.windowTiler())
{
    PlatformServices& platform = context.platform();
    panelController_ =
        std::make_unique<FloatingPanelController>(overlayConfiguration(), *platform.screens, *platform.panelWindowing);
    // The module's hot key toggles the overlay; a preset's closes it and tiles.
    panelController_->ownsHotkey = [this](const QString& id) { return id == hotkeyID(); };
    // A fresh overlay at every opening: the one closed goes.
    panelController_->releasesContentWhenDismissed = true;
    previewController_ =
        std::make_unique<TesselPreviewWindowController>(*platform.screens, platform.panelWindowing.get());

    QPointer<TesselModuleRuntime> self(this);
    // The panel's dismissal takes the preview and the screen observer with it, so that neither
    // depends on which code asked for the closing.
    panelController_->onDismiss = [self] {
        if (!self) {
            return;
        }
        self->previewController_->hide();
        self->stopObservingScreens();
        emit self->controlCenterStateChanged();
    };
    // A shortcut the desktop takes away later (another program grabbed it) is no
    // longer in force; its preset row says so.
    refusalObserver_ =
        connect(&context.hotkeyManager(), &HotkeyManager::registrationRefused, this, [this](const QString& id) {
            // An id that is not in the list is ignored. For one that is, the setter gets an edited
            // copy, because it emits only when the new list differs from the one held.
            if (registeredPresetHotkeyIDs_.contains(id)) {
                QStringList ids = registeredPresetHotkeyIDs_;
                ids.removeAll(id);
                setRegisteredPresetHotkeyIDs(ids);
            }
        });
    loadConfiguration();
}

TesselModuleRuntime::~TesselModuleRuntime()
{
    stopObservingScreens();
    if (panelController_) {
        // A QPointer turns null only in QObject's own destructor, which runs after this one, so
        // the handler's check of self would still pass here. Clearing the handler keeps the
        // panel's end from calling back into a runtime that is being taken apart.
        panelController_->onDismiss = nullptr;
    }
    // The overlay's callbacks reach the preview and this runtime while the panel goes.
    panelController_.reset();
}

// ------------------------------------------------------------------ observable setters

void TesselModuleRuntime::setRunning(bool running)
{
    // The value is stored before the signal goes out, so a listener that reads it back sees the
    // new one, and setting an equal value is silent. The setters for the grid, the gap and the
    // drag mode follow the same pattern.
    if (isRunning_ != running) {
        isRunning_ = running;
        emit isRunningChanged(running);
    }
}

void TesselModuleRuntime::setGridCols(int cols)
{
    if (gridCols_ != cols) {
        gridCols_ = cols;
        emit gridColsChanged(cols);
        // The control centre's status text is made from columns and rows, so a change of either
        // has to refresh it too.
        emit controlCenterStateChanged();
    }
}

void TesselModuleRuntime::setGridRows(int rows)
{
    if (gridRows_ != rows) {
        gridRows_ = rows;
        emit gridRowsChanged(rows);
        emit controlCenterStateChanged();
    }
}

void TesselModuleRuntime::setWindowGap(double gap)
{
    if (windowGap_ != gap) {
        windowGap_ = gap;
        emit windowGapChanged(gap);
    }
}

void TesselModuleRuntime::setDragMode(TesselDragMode mode)
{
    if (dragMode_ != mode) {
        dragMode_ = mode;
        emit dragModeChanged(mode);
    }
}

void TesselModuleRuntime::setPresets(QList<TesselPreset> presets)
{
    // For lists that arrive whole, from the file or from a reset. The list is measured while it is
    // still intact, since the next step moves it away. commitPresets does not come through here:
    // it tells room_ just the difference and then calls takePresets itself.
    if (presets_ != presets) {
        room_.measureBeside(presets);
        takePresets(std::move(presets));
    }
}

void TesselModuleRuntime::takePresets(QList<TesselPreset> presets)
{
    // The new list goes in and the old one comes out in one step. The old one is handed to spare_,
    // which later supplies the working copies for adding, editing and deleting presets. There is
    // no comparison here, so the signal goes out at every call.
    spare_.keep(std::exchange(presets_, std::move(presets)));
    emit presetsChanged();
}

void TesselModuleRuntime::setLastSelections(std::optional<TesselGridSelection> grid,
                                            std::optional<TesselFreeformSelection> free)
{
    // The two ranges are compared and told separately. The commit methods pass one range and an
    // empty other, so the last selection is either cells or a freeform rectangle, not both.
    if (lastGridSelection_ != grid) {
        lastGridSelection_ = grid;
        emit lastGridSelectionChanged();
    }
    if (lastFreeformSelection_ != free) {
        lastFreeformSelection_ = free;
        emit lastFreeformSelectionChanged();
    }
}

void TesselModuleRuntime::setRegisteredPresetHotkeyIDs(QStringList ids)
{
    if (registeredPresetHotkeyIDs_ != ids) {
        registeredPresetHotkeyIDs_ = std::move(ids);
        emit registeredPresetHotkeyIDsChanged();
    }
}

void TesselModuleRuntime::setSelectedScreenIndex(int index)
{
    // The index wraps round in both directions. With three screens, 3 gives 0, and -1 gives (-1 +
    // 3) % 3 = 2; without the added count the remainder in C++ would stay negative. The early
    // return for no screens also prevents a division by zero.
    const int count = static_cast<int>(currentScreens().size());
    if (count <= 0) {
        return;
    }
    const int wrapped = ((index % count) + count) % count;
    if (selectedScreenIndex_ != wrapped) {
        selectedScreenIndex_ = wrapped;
        emit selectedScreenIndexChanged(wrapped);
    }
}

QList<ScreenInfo> TesselModuleRuntime::currentScreens() const
{
    return context_.platform().screens ? context_.platform().screens->screens() : QList<ScreenInfo>{};
}

QString TesselModuleRuntime::moduleTitle() const
{
    return context_.localization().string(QStringLiteral("module.tessel.title"));
}

// ------------------------------------------------------------------ configuration

void TesselModuleRuntime::loadConfiguration()
{
    // The settings in effect: the file behind them is a megabyte to decode at each showing.
    AppSettings settings = context_.cachedSettings();
    // Set only when an old preference really alters the settings, so an ordinary load writes
    // nothing to the file.
    bool changed = false;
    QStringList takenOver; // removed once the settings hold their values

    if (PreferenceStore* defaults = context_.platform().preferences.get()) {
        if (defaults->contains(legacyWindowGapKey)) {
            bool ok = false;
            double legacy = defaults->value(legacyWindowGapKey).toDouble(&ok);
            if (!ok) {
                legacy = 0;
            }
            // The old gap is adopted only while the settings still hold 0, so a gap chosen since
            // then wins. A value that is not a number counts as 0 and is not adopted, yet its key
            // is still listed for removal.
            if (legacy > 0 && settings.tesselWindowGap == 0) {
                settings.tesselWindowGap = std::min(legacy, maximumWindowGap);
                changed = true;
            }
            takenOver << legacyWindowGapKey;
        }
        // An old "freeDrag" replaces only a stored "gridSnap". An old "gridSnap" changes nothing
        // and is merely cleared away, while a value of another type or with other text is left in
        // the store untouched.
        const QVariant legacyMode = defaults->value(TesselDragModes::legacyDefaultsKey);
        if (legacyMode.typeId() == QMetaType::QString) {
            const QString mode = legacyMode.toString();
            if (mode == QLatin1String("freeDrag")) {
                if (settings.tesselDragMode == QLatin1String("gridSnap")) {
                    settings.tesselDragMode = mode;
                    changed = true;
                }
                takenOver << TesselDragModes::legacyDefaultsKey;
            } else if (mode == QLatin1String("gridSnap")) {
                takenOver << TesselDragModes::legacyDefaultsKey;
            }
        }
    }
    // When nothing changed, the write is skipped and counts as a success, so keys with nothing
    // left to give are still removed. The callback copies just these two fields, which leaves the
    // other settings as they are on disk.
    const bool saved = !changed || context_.writeSettingsNow([&settings](AppSettings& onDisk) {
        onDisk.tesselWindowGap = settings.tesselWindowGap;
        onDisk.tesselDragMode = settings.tesselDragMode;
    });
    // An old key whose value did not reach the file stays for the next start.
    if (saved) {
        // The list holds keys only if the preference store was found above, so the store is not
        // tested again here.
        for (const QString& key : std::as_const(takenOver)) {
            context_.platform().preferences->remove(key);
        }
    }

    // Clamped for use only; the stored values stay as they are.
    setGridRows(clampGrid(settings.tesselGridRows));
    setGridCols(clampGrid(settings.tesselGridCols));
    setWindowGap(clampGap(settings.tesselWindowGap));
    // Any stored text other than "freeDrag" is taken as grid snap, so an unknown word does not
    // stop the load.
    setDragMode(settings.tesselDragMode == QLatin1String("freeDrag") ? TesselDragMode::freeDrag
                                                                     : TesselDragMode::gridSnap);
    // A presets file still as it was last read is not read again.
    if (std::optional<QList<TesselPreset>> presets = context_.storage().loadTesselPresetsIfChanged(presetsSeen_)) {
        setPresets(std::move(*presets));
    }
}

void TesselModuleRuntime::updateGridDimensions(int cols, int rows)
{
    // Clamped before writing, so the file and the values in effect agree. This differs from
    // loadConfiguration, which clamps what it reads and leaves the file alone.
    const int c = clampGrid(cols);
    const int r = clampGrid(rows);
    // Each setting changes only once the settings file took it; else what is in effect is
    // told again, so that a control moved shows it.
    if (!context_.writeSettings([&](AppSettings& s) {
            s.tesselGridCols = c;
            s.tesselGridRows = r;
        })) {
        emit gridColsChanged(gridCols_);
        emit gridRowsChanged(gridRows_);
        return;
    }
    setGridCols(c);
    setGridRows(r);
}

void TesselModuleRuntime::updateWindowGap(double gap)
{
    // The same order as for the grid: write, then take effect. A negative gap or NaN is stored as
    // 0, and on a failed write the old gap is announced again.
    const double g = clampGap(gap);
    if (!context_.writeSettings([&](AppSettings& s) { s.tesselWindowGap = g; })) {
        emit windowGapChanged(windowGap_);
        return;
    }
    setWindowGap(g);
}

void TesselModuleRuntime::updateDragMode(TesselDragMode mode)
{
    // The settings hold the mode as text, which loadConfiguration turns back into the enum by
    // comparing it with "freeDrag".
    if (!context_.writeSettings([&](AppSettings& s) { s.tesselDragMode = TesselDragModes::rawValue(mode); })) {
        emit dragModeChanged(dragMode_);
        return;
    }
    setDragMode(mode);
}

// ------------------------------------------------------------------ lifecycle

void TesselModuleRuntime::start()
{
    // The presets have to be loaded before their hot keys can be registered. The running flag
    // comes last, so listeners hear of the start when everything is in place.
    loadConfiguration();
    tracker_->startObserving();
    registerPresetHotkeys();
    setRunning(true);
}

void TesselModuleRuntime::stop()
{
    // Takes back what start() set up and also closes an overlay that is still open. Presets and
    // settings stay in memory, and a later start() registers the hot keys afresh.
    unregisterPresetHotkeys();
    tracker_->stopObserving();
    stopObservingScreens();
    dismissPanel();
    previewController_->hide();
    setRunning(false);
}

void TesselModuleRuntime::reloadConfiguration()
{
    loadConfiguration();
    // The presets just read may carry other shortcuts, so the registrations are renewed. While the
    // module is stopped this is left to start(), which loads and registers by itself.
    if (isRunning_) {
        unregisterPresetHotkeys();
        registerPresetHotkeys();
    }
}

std::optional<ControlCenterModuleState> TesselModuleRuntime::controlCenterState() const
{
    ControlCenterModuleState state;
    // Active means that the overlay is on screen, not that the module is running. The text puts
    // columns first: 6 columns and 4 rows give "6×4".
    state.isActive = panelController_ && panelController_->isVisible();
    state.statusText = QString::number(gridCols_) + QStringLiteral("\u00D7") + QString::number(gridRows_);
    return state;
}

// ------------------------------------------------------------------ hot keys

void TesselModuleRuntime::registerPresetHotkeys()
{
    HotkeyManager& manager = context_.hotkeyManager();
    // The registrations from the last call are released first. Otherwise a preset that keeps its
    // shortcut could collide with its own earlier entry when this runs again after a save.
    for (const QString& id : registeredPresetHotkeyIDs_) {
        manager.unregister(id);
    }
    QStringList registered;
    QPointer<TesselModuleRuntime> self(this);
    // In list order: the first preset to claim a shortcut keeps it.
    for (const TesselPreset& preset : presets_) {
        if (!preset.hotkey) {
            continue;
        }
        const auto descriptor = HotkeyDescriptor::parse(*preset.hotkey);
        if (!descriptor) {
            continue;
        }
        const QString id = TesselPresets::hotkeyID(preset);
        // The callback holds the preset as it is now, not a place in the list. An edited preset
        // therefore keeps its old action until it is registered again, which persistPresets does
        // while the module runs.
        const TesselPreset copy = preset;
        const auto error = manager.registerHotkey(id, *descriptor, [self, copy] {
            if (self) {
                self->applyPreset(copy);
            }
        });
        // Only accepted shortcuts are listed. A refused one does not stop the loop; its absence
        // from the list is what isPresetHotkeyInactive reports.
        if (!error) {
            registered << id;
        }
    }
    setRegisteredPresetHotkeyIDs(registered);
}

void TesselModuleRuntime::unregisterPresetHotkeys()
{
    HotkeyManager& manager = context_.hotkeyManager();
    for (const QString& id : registeredPresetHotkeyIDs_) {
        manager.unregister(id);
    }
    // The list is cleared after the loop, because the loop walks the very list that the setter
    // replaces.
    setRegisteredPresetHotkeyIDs({});
}

bool TesselModuleRuntime::isPresetHotkeyInactive(const TesselPreset& preset) const
{
    // A preset without a shortcut, with one that cannot be parsed, or in a stopped module is not
    // called inactive: there is nothing that ought to be in force.
    if (!preset.hotkey || !HotkeyDescriptor::parse(*preset.hotkey) || !isRunning_) {
        return false;
    }
    const QString id = TesselPresets::hotkeyID(preset);
    // Both records must hold the id: the list kept here says that it was accepted, and the
    // manager's says that it is still registered. Missing from either one, the shortcut is
    // reported as inactive.
    return !registeredPresetHotkeyIDs_.contains(id) || !context_.hotkeyManager().registeredShortcuts().contains(id);
}

// ------------------------------------------------------------------ palette

bool TesselModuleRuntime::ownsHotkeyID(const QString& id) const
{
    // A preset's id is recognised by its prefix alone, so the answer does not depend on whether
    // that preset is still in the list.
    return id == hotkeyID() || id.startsWith(TesselPresets::hotkeyIDPrefix);
}

QList<CommandPaletteItem> TesselModuleRuntime::commandPaletteItems(const QString& query)
{
    // Builds the same rows as the lazy list, filters them with the trimmed query and turns them
    // into a plain list for callers that want every item at once.
    return commandPaletteRows(query).keptBy(PaletteMatcher(query.trimmed())).all();
}

CommandPaletteRowList TesselModuleRuntime::commandPaletteRows(const QString& query)
{
    const QString title = context_.localization().string(QStringLiteral("module.tessel.title"));
    const QString subtitle = context_.localization().string(QStringLiteral("module.tessel.subtitle"));
    const std::optional<QString> badge = context_.hotkeyDisplay(ModuleID::tessel);
    const QString normalized = query.trimmed().toLower();
    QPointer<TesselModuleRuntime> self(this);
    CommandPaletteRowList rows;

    const QString overlayText =
        (title + QStringLiteral(" ") + subtitle + QStringLiteral(" tessel grid freeform window tile snap")).toLower();
    // The query must appear as one unbroken piece of the text, so "grid freeform" finds the row
    // through the fixed words, but "freeform grid" does not unless the title or subtitle holds it.
    // An empty query shows the row.
    if (normalized.isEmpty() || overlayText.contains(normalized)) {
        rows.append(CommandPaletteItem{QStringLiteral("tessel.overlay.open"),
                                       title,
                                       subtitle,
                                       QStringLiteral("rectangle.split.3x3"),
                                       ModuleID::tessel,
                                       badge,
                                       {QStringLiteral("tessel"), QStringLiteral("grid"), QStringLiteral("freeform"),
                                        QStringLiteral("window"), QStringLiteral("tile"), QStringLiteral("snap"),
                                        QStringLiteral("resize")},
                                       [self] {
                                           if (self) {
                                               self->triggerPrimaryAction();
                                           }
                                       }});
    }
    // One row a preset, made only when the palette shows it: a full file holds some 6,000.
    const std::shared_ptr<const PaletteList<TesselPreset, PreparedPaletteText>> list = paletteList();
    // The callbacks share ownership of this one list, so an index k keeps its meaning for the rows
    // already handed out, even when the presets change while the palette is open.
    rows.append(CommandPaletteRowList::Source{
        .count = list->count(),
        // The module's own filter: the query in the title, the name and the words.
        .keeps =
            [list](qsizetype k, const PaletteMatcher& query) {
                // With the title T and a preset named Left, the text searched is "T: Left Left
                // snap tile resize window". It is passed in pieces instead of being joined into a
                // new string for each preset and keystroke.
                const PaletteText name = list->text(k, 0);
                return query.isContainedIn({list->words().view(), PaletteText::asItStands(u": "), name,
                                            PaletteText::asItStands(u" "), name,
                                            PaletteText::asItStands(u" snap tile resize window")});
            },
        // The subtitle last: it is made for the asking.
        .found =
            [list](qsizetype k, const PaletteMatcher& query) {
                const PaletteText name = list->text(k, 0);
                return query.matches({list->words().view(), PaletteText::asItStands(u": "), name})
                    || query.matches(u"tessel") || query.matches(u"preset") || query.matches(name)
                    || query.matches(TesselTexts::paletteSubtitle(list->item(k)));
            },
        .hasSubtitle = [](qsizetype) { return true; },
        .row =
            [self, list, title, badge](qsizetype k) {
                // The row's action takes its own copy of the preset, so choosing the row applies
                // what was shown, even if that preset has been edited or deleted since.
                const TesselPreset preset = list->item(k);
                return CommandPaletteItem{TesselPresets::hotkeyID(preset),
                                          title + QStringLiteral(": ") + preset.name,
                                          TesselTexts::paletteSubtitle(preset),
                                          QStringLiteral("rectangle.inset.filled"),
                                          ModuleID::tessel,
                                          preset.hotkey,
                                          {QStringLiteral("tessel"), QStringLiteral("preset"), preset.name.toLower()},
                                          [self, preset] {
                                              if (self) {
                                                  self->applyPreset(preset);
                                              }
                                          },
                                          /*userTitle=*/true};
            },
        .prepare = [list] { list->prepare(); },
    });
    return rows;
}

std::shared_ptr<const PaletteList<TesselPreset, PreparedPaletteText>> TesselModuleRuntime::paletteList()
{
    // The address of the preset data and the language are passed beside the builder because its
    // result depends on both: the names come from the presets, and the module title in front of
    // them is localized.
    return paletteList_.get(presets_.constData(), context_.localization().resolvedLanguage(), [this] {
        return std::make_shared<const PaletteList<TesselPreset, PreparedPaletteText>>(
            presets_, PaletteList<TesselPreset>::Listed{}, 1,
            [](const TesselPreset& preset, int) { return PaletteText::asItStands(preset.name); },
            PreparedPaletteText(moduleTitle()));
    });
}

// ------------------------------------------------------------------ presets

bool TesselModuleRuntime::savePresets(const QList<TesselPreset>& presets)
{
    // The path for replacing the whole list, which is checked for size as a whole. When it does
    // not fit, the user is told, and neither the list in memory nor the file changes.
    if (!context_.storage().fitsInFile(PortableStorage::tesselPresetsFilename, presets)) {
        NoRoomNotice::show(context_.toastManager(), context_.localization(), PortableStorage::tesselPresetsFilename);
        return false;
    }
    // The list is taken over before saving, because persistPresets writes presets_ and not the
    // argument.
    setPresets(presets);
    persistPresets();
    return true;
}

bool TesselModuleRuntime::commitPresets(QList<TesselPreset> presets, const QList<TesselPreset>& removed,
                                        const QList<TesselPreset>& added, const Written& written)
{
    // The path for single edits: room_ is told just what goes and what comes, so the whole list
    // need not be measured again. The caller must describe the difference exactly. A refusal
    // leaves the presets as they were.
    if (!room_.change(removed, added)) {
        NoRoomNotice::show(context_.toastManager(), context_.localization(), PortableStorage::tesselPresetsFilename);
        return false;
    }
    takePresets(std::move(presets));
    // The true returned below means that the change was accepted in memory. Whether it reached the
    // file is told later, through written.
    persistPresets(written);
    return true;
}

void TesselModuleRuntime::persistPresets(const Written& written)
{
    // The caller hears the first outcome of this list. A failure is the shell's to tell, as
    // for every data file: the list stays in effect and is tried again until it is written.
    auto told = std::make_shared<std::atomic_bool>(false);
    QPointer<TesselModuleRuntime> self(this);
    // The list saved is the one in memory: the next showing does not read it back.
    const auto tell = [self, told, written](const std::optional<StorageError>& error) {
        // The exchange sets the flag and returns its earlier value: the first call gets false and
        // goes on, and later ones get true and stop here. Being atomic and shared, it holds even
        // if the attempts report from different threads.
        if (!written || told->exchange(true))
            return;
        // The answer is queued to the application object, so written runs in that object's thread
        // and not wherever the save ended. The runtime is looked at only there; if it is gone by
        // then, the caller hears nothing.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [self, written, saved = !error] {
                if (self)
                    written(saved);
            },
            Qt::QueuedConnection);
    };
    presetsSeen_ = context_.storage().saveTesselPresetsLater(presets_, tell);
    // While the module is stopped, a changed list registers nothing; start() does it from the list
    // held then.
    if (isRunning_) {
        registerPresetHotkeys();
    }
}

bool TesselModuleRuntime::addPreset(const TesselPreset& preset, const Written& written)
{
    // The edit is made on a copy, so presets_ stays valid if there is no room. The new preset goes
    // to the end, where it cannot take a shortcut from an earlier one that already claims it.
    QList<TesselPreset> list = spare_.copyOf(presets_);
    list << preset;
    return commitPresets(std::move(list), {}, {preset}, written);
}

bool TesselModuleRuntime::updatePresetHotkey(const QUuid& id, const std::optional<HotkeyDescriptor>& descriptor)
{
    QList<TesselPreset> list = spare_.copyOf(presets_);
    for (TesselPreset& preset : list) {
        if (preset.id == id) {
            // The old state is kept before the edit, because commitPresets needs both versions to
            // work out the difference in size.
            const TesselPreset old = preset;
            // Without a descriptor the shortcut is cleared. Otherwise its display text is stored,
            // which is the form registerPresetHotkeys parses again.
            preset.hotkey = descriptor ? std::optional(descriptor->displayString) : std::nullopt;
            preset.updatedAt = QDateTime::currentDateTimeUtc();
            // A copy is needed because preset refers into the list, which is moved away in the
            // call below.
            const TesselPreset changed = preset;
            if (commitPresets(std::move(list), {old}, {changed}))
                return true;
            // The list is unchanged after a refusal, and registering again brings its shortcuts
            // back in force.
            if (isRunning_)
                registerPresetHotkeys();
            return false;
        }
    }
    // An unknown id leaves nothing to do and counts as success, so false keeps the one meaning
    // that the change was refused.
    return true;
}

void TesselModuleRuntime::deletePreset(const QUuid& id)
{
    QList<TesselPreset> removed;
    for (const TesselPreset& preset : std::as_const(presets_))
        if (preset.id == id)
            removed << preset;
    // With no preset of this id the list is still handed over for saving, without a change or a
    // signal.
    if (removed.isEmpty()) {
        persistPresets();
        return;
    }
    QList<TesselPreset> kept = spare_.copyOf(presets_);
    // The same test as in the loop above, so the presets reported to room_ as removed are exactly
    // those that leave the list.
    kept.removeIf([&id](const TesselPreset& p) { return p.id == id; });
    (void)commitPresets(std::move(kept), removed, {});
}

// Replaces the whole list, the user's own presets included, and therefore takes the path that
// checks the full size.
void TesselModuleRuntime::resetPresetsToDefaults() { savePresets(TesselPresets::curatedDefaultPresets()); }

void TesselModuleRuntime::applyPreset(const TesselPreset& preset)
{
    // A preset is either a freeform rectangle or a range of cells. No application or screen is
    // passed, so applyDirect works out both at the moment of the call.
    const TesselRange range = TesselPresets::rangeOf(preset);
    if (const auto* free = std::get_if<TesselFreeformSelection>(&range)) {
        applyFreeformDirect(*free, std::nullopt, std::nullopt);
    } else {
        // Its own grid decides the cells; the module's grid size plays no part.
        applyGridDirect(std::get<TesselGridSelection>(range), std::nullopt, std::nullopt);
    }
}

void TesselModuleRuntime::applyPresetFromSettings(const TesselPreset& preset) { applyPreset(preset); }

void TesselModuleRuntime::applySelectionFromSettings(const TesselGridSelection& selection)
{
    applyGridDirect(selection, std::nullopt, std::nullopt);
}

void TesselModuleRuntime::applyFreeformFromSettings(const TesselFreeformSelection& selection)
{
    applyFreeformDirect(selection, std::nullopt, std::nullopt);
}

// This and the next three methods go straight to the tiler with the gap in effect and return its
// answer. Unlike applyDirect, they make no permission check here and show no message, which leaves
// the response to the caller.
bool TesselModuleRuntime::tileFrontmostWindow(const TesselGridSelection& selection,
                                              const std::optional<ScreenInfo>& screen)
{
    return tiler_->tileFrontmostWindow(selection, screen, windowGap_);
}

bool TesselModuleRuntime::tileFrontmostWindow(const TesselFreeformSelection& selection,
                                              const std::optional<ScreenInfo>& screen)
{
    return tiler_->tileFrontmostWindow(selection, screen, windowGap_);
}

bool TesselModuleRuntime::tileWindow(const QString& applicationID, const TesselGridSelection& selection,
                                     const std::optional<ScreenInfo>& screen)
{
    return tiler_->tileWindowForApplicationID(applicationID, selection, screen, windowGap_);
}

bool TesselModuleRuntime::tileWindow(const QString& applicationID, const TesselFreeformSelection& selection,
                                     const std::optional<ScreenInfo>& screen)
{
    return tiler_->tileWindowForApplicationID(applicationID, selection, screen, windowGap_);
}

// ------------------------------------------------------------------ moving windows

void TesselModuleRuntime::applyGridDirect(const TesselGridSelection& selection,
                                          const std::optional<TargetApplication>& targetApp,
                                          const std::optional<ScreenInfo>& screen)
{
    // The frame is passed as a function because the visible area is known only once applyDirect
    // has settled on a screen. The bottom-left origin has to match the rectangle it is given and
    // the call that applies the result.
    applyDirect(
        [this, selection](const Rect& visible) {
            return TesselGridMath::targetFrame(selection, visible, GridCoordinateOrigin::bottomLeft, windowGap_);
        },
        targetApp, screen);
}

void TesselModuleRuntime::applyFreeformDirect(const TesselFreeformSelection& selection,
                                              const std::optional<TargetApplication>& targetApp,
                                              const std::optional<ScreenInfo>& screen)
{
    // The same route for a freeform rectangle; only the overload of targetFrame differs.
    applyDirect(
        [this, selection](const Rect& visible) {
            return TesselGridMath::targetFrame(selection, visible, GridCoordinateOrigin::bottomLeft, windowGap_);
        },
        targetApp, screen);
}

void TesselModuleRuntime::applyDirect(const Apply& frameOn, const std::optional<TargetApplication>& targetApp,
                                      const std::optional<ScreenInfo>& screen)
{
    PermissionManager& permissions = context_.permissionManager();
    // Refreshed first, so that a permission given or withdrawn since the last look counts. Without
    // it nothing is moved, and the user is guided to the settings instead.
    permissions.refreshStatus();
    if (!permissions.isAccessibilityGranted()) {
        guideAccessibilityPermission();
        return;
    }
    auto noWindow = [this] {
        context_.toastManager().showMessage(context_.localization().string(QStringLiteral("module.tessel.no_window")),
                                            QStringLiteral("macwindow"), false, noWindowToastSeconds);
    };
    WindowServer* windows = context_.platform().windowServer.get();
    // An application passed in wins. The overlay passes the one it found at opening; presets and
    // settings pass none, so theirs is looked up now.
    const std::optional<TargetApplication> app = targetApp ? targetApp : tracker_->resolveTargetApplication();
    // The order matters, since the later tests dereference app. The window found here only proves
    // that there is one, and it is fetched again before the move.
    if (!app || !windows || !tiler_->isAlive(*app) || !tiler_->focusedOrFirstWindow(*app)) {
        noWindow();
        return;
    }
    // The screen chosen earlier, as it is now; gone, the application's own screen.
    std::optional<ScreenInfo> target;
    if (screen) {
        for (const ScreenInfo& s : currentScreens()) {
            // Compared by name and not as a whole, because the geometry may have changed since the
            // choice, and the current entry is the one wanted.
            if (s.name == screen->name) {
                target = s;
                break;
            }
        }
    }
    if (!target) {
        target = tiler_->resolvedScreen(app);
    }
    if (!target) {
        return;
    }
    // The visible frame goes in measured from the bottom left, and the result is applied in the
    // same terms below.
    const Rect frame = frameOn(tiler_->bottomLeftVisibleFrame(*target));
    // The application may have gone or the permission changed meanwhile.
    permissions.refreshStatus();
    if (!permissions.isAccessibilityGranted() || !tiler_->isAlive(*app)) {
        noWindow();
        return;
    }
    // Looked up anew, because the window found earlier may have closed in the meantime. A failed
    // move gives the same message as a missing window.
    const auto window = tiler_->focusedOrFirstWindow(*app);
    if (!window || !tiler_->applyBottomLeftFrame(frame, *window)) {
        noWindow();
    }
}

void TesselModuleRuntime::guideAccessibilityPermission()
{
    // Reached when a move is tried without the permission: a message explains why, the prompt is
    // requested, and the settings open at the permissions page.
    context_.toastManager().showMessage(
        context_.localization().string(QStringLiteral("ui.permissions.accessibility_desc")),
        QStringLiteral("hand.raised"), true, guidanceToastSeconds);
    context_.permissionManager().requestAccessibilityPrompt();
    context_.permissionManager().refreshStatus();
    context_.openSettings(SettingsDestination::permissions());
}

void TesselModuleRuntime::grantAccessibility()
{
    // The overlay's answer to its grant request. It shows no message of its own and goes to the
    // accessibility settings instead of this program's permissions page.
    context_.permissionManager().requestAccessibilityPrompt();
    context_.permissionManager().refreshStatus();
    context_.permissionManager().openAccessibilitySettings();
}

// ------------------------------------------------------------------ the overlay

QPointF TesselModuleRuntime::panelOrigin(const QRectF& v, double height)
{
    // The ratio is measured from the bottom edge.
    return {v.x() + v.width() / 2 - panelWidth / 2, v.y() + (1 - panelCentreRatio) * v.height() - height / 2};
}

void TesselModuleRuntime::dismissPanel()
{
    if (panelController_) {
        panelController_->dismiss();
        // This signal comes on top of the one in the panel's onDismiss handler, so a listener has
        // to bear hearing it twice for one closing.
        emit controlCenterStateChanged();
    }
}

void TesselModuleRuntime::triggerPrimaryAction()
{
    // The same action closes an open overlay, so one hot key serves for both. None of the loading
    // below happens in that case.
    if (panelController_->isVisible()) {
        dismissPanel();
        previewController_->hide();
        return;
    }
    PermissionManager& permissions = context_.permissionManager();
    permissions.refreshStatus();
    // A missing permission does not keep the overlay from opening. It changes the height and what
    // the view is told, and the check is made again when a range is applied.
    const bool trusted = permissions.isAccessibilityGranted();
    // Loaded at every opening, and before the grid, presets and mode are handed to the view below.
    loadConfiguration();
    const std::optional<TargetApplication> target = tracker_->resolveTargetApplication();
    const QList<ScreenInfo> screens = currentScreens();
    if (screens.isEmpty()) {
        return;
    }
    const ScreenInfo working = tiler_->resolvedScreen(target).value_or(screens.first());
    const int index = static_cast<int>(screens.indexOf(working));
    // The index is -1 when the resolved screen equals none in the list, and becomes 0 then. As the
    // list is not empty, the result is in range, so the wrapping setter is not needed.
    if (selectedScreenIndex_ != std::max(index, 0)) {
        selectedScreenIndex_ = std::max(index, 0);
        emit selectedScreenIndexChanged(selectedScreenIndex_);
    }
    // Watching begins with the opening and ends in onDismiss, so the index is kept in range for as
    // long as the overlay can use it.
    startObservingScreens();

    QPointer<TesselModuleRuntime> self(this);
    TesselOverlayView::Inputs in;
    // The name shown is the best one available: the localized application name, else the one the
    // tiler supplies, else this module's title, which also stands when there is no target.
    in.targetAppName = moduleTitle();
    if (target) {
        const TargetApplication named = tiler_->named(*target);
        if (auto localized = context_.applicationNames().name(named.applicationID, context_.localization().locale());
            localized && !localized->isEmpty()) {
            in.targetAppName = *localized;
        } else if (!named.name.isEmpty()) {
            in.targetAppName = named.name;
        }
        if (WindowServer* windows = context_.platform().windowServer.get()) {
            if (const auto window = tiler_->focusedOrFirstWindow(*target)) {
                in.targetAppIcon = windows->icon(*window, 48);
            }
        }
    }
    // The grid, presets and screens are handed over once, at opening. The screen index goes
    // through two callbacks instead, so the view and the runtime work on the same one.
    in.cols = gridCols_;
    in.rows = gridRows_;
    in.presets = presets_;
    in.screens = screens;
    in.selectedScreenIndex = [self] { return self ? self->selectedScreenIndex_ : 0; };
    in.setSelectedScreenIndex = [self](int v) {
        if (self) {
            self->setSelectedScreenIndex(v);
        }
    };
    in.hasAccessibility = trusted;
    in.onGrantAccessibility = [self] {
        if (self) {
            self->grantAccessibility();
        }
    };
    in.onDragModeChange = [self](TesselDragMode mode) {
        if (self) {
            self->updateDragMode(mode);
        }
    };
    in.onPreviewSelection = [self](const std::optional<TesselGridSelection>& s) {
        if (self) {
            self->previewGrid(s);
        }
    };
    in.onPreviewFreeform = [self](const std::optional<TesselFreeformSelection>& s) {
        if (self) {
            self->previewFreeform(s);
        }
    };
    // The target is captured at opening, so the range goes to that application even if another has
    // come to the front since. The screen is read at the commit, so a switch made in the overlay
    // counts.
    in.onCommitSelection = [self, target](const TesselGridSelection& s) {
        if (self) {
            self->commitSelection(s, self->commitScreen(), target);
        }
    };
    in.onCommitFreeform = [self, target](const TesselFreeformSelection& s) {
        if (self) {
            self->commitFreeform(s, self->commitScreen(), target);
        }
    };
    in.onSavePreset = [self](const TesselPreset& preset, const std::function<void()>& saved) {
        // "Saved" only once it is: a failed save keeps its own toast on screen.
        if (!self) {
            return;
        }
        // The name and the callback are copied because the answer comes after this call has
        // returned. If the preset does not fit, addPreset shows its own notice and this answer
        // does not come.
        self->addPreset(preset, [self, name = preset.name, saved](bool written) {
            if (!self || !written) {
                return;
            }
            self->context_.toastManager().showMessage(
                self->context_.localization().string(QStringLiteral("module.tessel.preset_saved"),
                                                     {{QStringLiteral("name"), name}}),
                QStringLiteral("checkmark.circle"), false, savedToastSeconds);
            saved();
        });
    };
    in.onCancel = [self] {
        if (self) {
            self->dismissPanel();
            self->previewController_->hide();
        }
    };
    in.dragMode = dragMode_;
    // The range committed last is offered again, so the overlay can open with it. At most one of
    // the two is set.
    in.activeSelection = lastGridSelection_;
    in.activeFreeform = lastFreeformSelection_;
    in.localization = &context_.localization();
    in.preferences = context_.platform().preferences.get();
    auto overlay = std::make_unique<TesselOverlayView>(std::move(in));
    // A notice or hint that wraps in a long language makes the panel taller by its extra
    // lines, never cut.
    overlay->ensurePolished();
    // The difference is the extra height that wrapped lines need at the panel's real width. With a
    // hint of 400 and 434 needed, 34 is added; a negative difference counts as 0. The view is
    // polished beforehand so that its final fonts are measured.
    const int wrapped = overlay->heightForWidth(static_cast<int>(panelWidth)) - overlay->sizeHint().height();
    const double height = (trusted ? panelHeight : panelHeightWithoutAccessibility) + std::max(wrapped, 0);
    // Measuring has to be finished by now, as the view is moved into the panel here. The content
    // is in place before the panel is shown.
    panelController_->setContent(std::move(overlay));

    panelController_->show(QSizeF(panelWidth, height), panelOrigin(working.visibleFrame, height), working);
    emit controlCenterStateChanged();
}

std::optional<ScreenInfo> TesselModuleRuntime::commitScreen() const
{
    // The screens are read afresh, since the chosen one may have been unplugged. An index out of
    // range falls back to the first screen; with no screens the empty result makes applyDirect
    // look for the application's own.
    const QList<ScreenInfo> screens = currentScreens();
    if (selectedScreenIndex_ >= 0 && selectedScreenIndex_ < screens.size()) {
        return screens[selectedScreenIndex_];
    }
    if (!screens.isEmpty()) {
        return screens.first();
    }
    return std::nullopt;
}

void TesselModuleRuntime::previewGrid(const std::optional<TesselGridSelection>& selection)
{
    // An empty selection means that there is no range to show, and it hides the preview.
    if (!selection) {
        previewController_->hide();
        return;
    }
    const QList<ScreenInfo> screens = currentScreens();
    // There is no fallback to the first screen here, unlike in commitScreen: for an index out of
    // range the preview is hidden.
    if (selectedScreenIndex_ < 0 || selectedScreenIndex_ >= screens.size()) {
        previewController_->hide();
        return;
    }
    // The same calculation and gap as in applyGridDirect, so the preview covers the area the
    // window is to take.
    const Rect frame =
        TesselGridMath::targetFrame(*selection, tiler_->bottomLeftVisibleFrame(screens[selectedScreenIndex_]),
                                    GridCoordinateOrigin::bottomLeft, windowGap_);
    previewController_->showPreview(frame, selection, std::nullopt);
    keepPanelAbovePreview();
}

void TesselModuleRuntime::previewFreeform(const std::optional<TesselFreeformSelection>& selection)
{
    if (!selection) {
        previewController_->hide();
        return;
    }
    const QList<ScreenInfo> screens = currentScreens();
    if (selectedScreenIndex_ < 0 || selectedScreenIndex_ >= screens.size()) {
        previewController_->hide();
        return;
    }
    const Rect frame =
        TesselGridMath::targetFrame(*selection, tiler_->bottomLeftVisibleFrame(screens[selectedScreenIndex_]),
                                    GridCoordinateOrigin::bottomLeft, windowGap_);
    // A freeform range has no cells to name, so the preview gets a text with its size instead of a
    // grid selection.
    previewController_->showPreview(frame, std::nullopt, TesselTexts::freeformSize(*selection));
    keepPanelAbovePreview();
}

void TesselModuleRuntime::keepPanelAbovePreview()
{
    // Both are override-redirect windows, stacked by the order they were raised; the
    // overlay must stay on top of the preview it casts.
    if (panelController_->isVisible()) {
        panelController_->panel()->raise();
    }
}

void TesselModuleRuntime::commitSelection(const TesselGridSelection& selection, const std::optional<ScreenInfo>& screen,
                                          const std::optional<TargetApplication>& targetApp)
{
    // The range is remembered first, so the next opening can offer it even if the move fails. The
    // panel and the preview go before the move, whose messages or settings page then appear
    // without them.
    setLastSelections(selection, std::nullopt);
    dismissPanel();
    previewController_->hide();
    // The move does not wait for the panel's fade-out.
    applyGridDirect(selection, targetApp, screen);
}

void TesselModuleRuntime::commitFreeform(const TesselFreeformSelection& selection,
                                         const std::optional<ScreenInfo>& screen,
                                         const std::optional<TargetApplication>& targetApp)
{
    // The same order as for cells. The empty first argument clears the grid range remembered
    // earlier.
    setLastSelections(std::nullopt, selection);
    dismissPanel();
    previewController_->hide();
    applyFreeformDirect(selection, targetApp, screen);
}

void TesselModuleRuntime::startObservingScreens()
{
    // An earlier connection is dropped first, so repeated calls do not make one screen change run
    // the handler twice.
    stopObservingScreens();
    if (!context_.platform().screens) {
        return;
    }
    QPointer<TesselModuleRuntime> self(this);
    screenObserver_ = connect(
        context_.platform().screens.get(), &Screens::screensChanged, this,
        [self] {
            if (!self) {
                return;
            }
            const auto count = self->currentScreens().size();
            if (count > 0) {
                // After a screen is unplugged the index moves to the last one left: index 2 with
                // two screens remaining becomes 1. With no screens there is nothing to choose
                // from, and the overlay closes.
                const int clamped = std::clamp(self->selectedScreenIndex_, 0, static_cast<int>(count) - 1);
                if (clamped != self->selectedScreenIndex_) {
                    self->selectedScreenIndex_ = clamped;
                    emit self->selectedScreenIndexChanged(clamped);
                }
            } else {
                self->dismissPanel();
            }
            // Hidden in either case, because its frame was worked out for the old arrangement. The
            // next range reported by the overlay shows it again in the right place.
            self->previewController_->hide();
        },
        Qt::QueuedConnection);
}

void TesselModuleRuntime::stopObservingScreens()
{
    if (screenObserver_) {
        disconnect(screenObserver_);
        // The handle is emptied so that a further call finds nothing to disconnect; stop(),
        // onDismiss and the destructor may all come through here for one opening.
        screenObserver_ = {};
    }
}

// The caller owns the view, which is given a plain pointer to this runtime.
std::unique_ptr<QWidget> TesselModuleRuntime::makeSettingsView() { return std::make_unique<TesselSettingsView>(this); }

} // namespace qm
