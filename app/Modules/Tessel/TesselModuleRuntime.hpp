#pragma once

#include "app/App/ModuleRuntimeProtocol.hpp"
#include "app/App/PaletteList.hpp"
#include "app/App/PaletteListCache.hpp"
#include "app/App/TargetApplication.hpp"
#include "app/Modules/Tessel/TesselDragMode.hpp"
#include "app/Modules/Tessel/TesselPresets.hpp"
#include "core/Engines/HotkeyDescriptor.hpp"
#include "core/Engines/Rect.hpp"
#include "core/Engines/TesselFreeformSelection.hpp"
#include "core/Engines/TesselGridSelection.hpp"
#include "core/I18n/AppLanguage.hpp"
#include "core/Storage/AppSettings.hpp"
#include "core/Storage/FileStamp.hpp"
#include "core/Storage/ListFileRoom.hpp"
#include "core/Storage/SpareListBlock.hpp"
#include "core/Storage/TesselPreset.hpp"
#include "platform/Screens.hpp"

#include <QList>
#include <QMetaObject>
#include <QPointer>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

namespace qm {

class ModuleContext;
class FloatingPanelController;
class TesselPreviewWindowController;
class TargetAppTracker;
class WindowTiler;

// The grid window-tiling module: its hot key opens the overlay over the window of the
// application the user works in, presets carry hot keys of their own, and the palette
// lists the overlay and every preset. Main thread only.
class TesselModuleRuntime final : public ModuleRuntimeProtocol {
    Q_OBJECT
public:
    static constexpr int minimumGridSize = 2;
    static constexpr int maximumGridSize = 12;
    static constexpr double maximumWindowGap = 20;
    static constexpr double panelWidth = 468;
    static constexpr double panelHeight = 404;
    static constexpr double panelHeightWithoutAccessibility = 444;
    static constexpr double panelCentreRatio = 0.54;
    static inline const QString legacyWindowGapKey = QStringLiteral("com.quillmoor.tessel.windowGap.v1");

    // The context outlives the runtime.
    explicit TesselModuleRuntime(ModuleContext& context, QObject* parent = nullptr);
    ~TesselModuleRuntime() override;

    // --- the module contract
    ModuleID moduleID() const override { return ModuleID::tessel; }
    bool isRunning() const override { return isRunning_; }
    std::optional<ControlCenterModuleState> controlCenterState() const override;
    void start() override;
    void stop() override;
    void reloadConfiguration() override;
    // Opens the overlay, or closes it when it is open.
    void triggerPrimaryAction() override;
    std::unique_ptr<QWidget> makeSettingsView() override;
    QList<CommandPaletteItem> commandPaletteItems(const QString& query) override;
    CommandPaletteRowList commandPaletteRows(const QString& query) override;
    bool ownsHotkeyID(const QString& id) const override;

    // --- configuration
    // Reads the settings (taking over the two older per-user keys once) and the presets.
    void loadConfiguration();
    int gridRows() const { return gridRows_; }
    int gridCols() const { return gridCols_; }
    double windowGap() const { return windowGap_; }
    TesselDragMode dragMode() const { return dragMode_; }
    const QList<TesselPreset>& presets() const { return presets_; }
    const std::optional<TesselGridSelection>& lastGridSelection() const { return lastGridSelection_; }
    const std::optional<TesselFreeformSelection>& lastFreeformSelection() const { return lastFreeformSelection_; }
    int selectedScreenIndex() const { return selectedScreenIndex_; }
    // The screen-index binding's write: wraps around the current screens.
    void setSelectedScreenIndex(int index);
    const QStringList& registeredPresetHotkeyIDs() const { return registeredPresetHotkeyIDs_; }
    // A preset with a shortcut text that is not in force (refused, or taken by another).
    bool isPresetHotkeyInactive(const TesselPreset& preset) const;

    // Each stores its own fields into a freshly loaded settings record.
    void updateGridDimensions(int cols, int rows);
    void updateWindowGap(double gap);
    void updateDragMode(TesselDragMode mode);

    // --- presets
    // Each stores the list changed, written beside the UI thread (a write that fails keeps
    // the list in effect, is tried again, and a toast says so). False, and nothing changed,
    // when the presets file has no room for the change (the toast says so).
    bool savePresets(const QList<TesselPreset>& presets);
    // `written`, when given, hears whether the list with the preset was written, once.
    using Written = std::function<void(bool written)>;
    bool addPreset(const TesselPreset& preset, const Written& written = {});
    // A shortcut refused keeps the one in effect registered, though the recorder let go of it.
    bool updatePresetHotkey(const QUuid& id, const std::optional<HotkeyDescriptor>& descriptor);
    void deletePreset(const QUuid& id);
    void resetPresetsToDefaults();
    void applyPresetFromSettings(const TesselPreset& preset);
    void applySelectionFromSettings(const TesselGridSelection& selection);
    void applyFreeformFromSettings(const TesselFreeformSelection& selection);

    // --- tiling without any message, prompt or settings page
    bool tileFrontmostWindow(const TesselGridSelection& selection, const std::optional<ScreenInfo>& screen);
    bool tileFrontmostWindow(const TesselFreeformSelection& selection, const std::optional<ScreenInfo>& screen);
    bool tileWindow(const QString& applicationID, const TesselGridSelection& selection,
                    const std::optional<ScreenInfo>& screen);
    bool tileWindow(const QString& applicationID, const TesselFreeformSelection& selection,
                    const std::optional<ScreenInfo>& screen);

    // --- the moving operations every path shares (no application/screen: resolved)
    void applyGridDirect(const TesselGridSelection& selection, const std::optional<TargetApplication>& targetApp,
                         const std::optional<ScreenInfo>& screen);
    void applyFreeformDirect(const TesselFreeformSelection& selection,
                             const std::optional<TargetApplication>& targetApp,
                             const std::optional<ScreenInfo>& screen);

    // --- parts, for the views and tests
    FloatingPanelController* panelController() const { return panelController_.get(); }
    TesselPreviewWindowController* previewController() const { return previewController_.get(); }
    TargetAppTracker* tracker() const { return tracker_; }
    WindowTiler* tiler() const { return tiler_; }
    ModuleContext& context() const { return context_; }
    bool isObservingScreens() const { return static_cast<bool>(screenObserver_); }
    // The top-left corner of the overlay panel on a visible frame.
    static QPointF panelOrigin(const QRectF& visibleFrame, double panelHeight);

signals:
    void isRunningChanged(bool running);
    void gridRowsChanged(int rows);
    void gridColsChanged(int cols);
    void windowGapChanged(double gap);
    void dragModeChanged(qm::TesselDragMode mode);
    void presetsChanged();
    void lastGridSelectionChanged();
    void lastFreeformSelectionChanged();
    void registeredPresetHotkeyIDsChanged();
    void selectedScreenIndexChanged(int index);

private:
    using Apply = std::function<Rect(const Rect& visibleFrame)>;

    void setRunning(bool running);
    void setGridCols(int cols);
    void setGridRows(int rows);
    void setWindowGap(double gap);
    void setDragMode(TesselDragMode mode);
    // A list from the file: measured for the room its edits take.
    void setPresets(QList<TesselPreset> presets);
    // Takes and stores a list changed by `removed` for `added`, if the file has room for it.
    bool commitPresets(QList<TesselPreset> presets, const QList<TesselPreset>& removed,
                       const QList<TesselPreset>& added, const Written& written = {});
    void takePresets(QList<TesselPreset> presets);
    void persistPresets(const Written& written = {});
    void setLastSelections(std::optional<TesselGridSelection> grid, std::optional<TesselFreeformSelection> free);
    void setRegisteredPresetHotkeyIDs(QStringList ids);

    void registerPresetHotkeys();
    void unregisterPresetHotkeys();
    void applyPreset(const TesselPreset& preset);

    void commitSelection(const TesselGridSelection& selection, const std::optional<ScreenInfo>& screen,
                         const std::optional<TargetApplication>& targetApp);
    void commitFreeform(const TesselFreeformSelection& selection, const std::optional<ScreenInfo>& screen,
                        const std::optional<TargetApplication>& targetApp);
    void applyDirect(const Apply& frameOn, const std::optional<TargetApplication>& targetApp,
                     const std::optional<ScreenInfo>& screen);
    void guideAccessibilityPermission();
    void grantAccessibility();
    void startObservingScreens();
    void stopObservingScreens();
    void previewGrid(const std::optional<TesselGridSelection>& selection);
    void previewFreeform(const std::optional<TesselFreeformSelection>& selection);
    void keepPanelAbovePreview();
    std::optional<ScreenInfo> commitScreen() const;
    void dismissPanel();
    QList<ScreenInfo> currentScreens() const;
    QString moduleTitle() const;
    // The presets as the palette lists them, with the module's title their rows' start with.
    std::shared_ptr<const PaletteList<TesselPreset, PreparedPaletteText>> paletteList();

    ModuleContext& context_;
    bool isRunning_ = false;
    int gridRows_ = 6;
    int gridCols_ = 8;
    double windowGap_ = 0;
    TesselDragMode dragMode_ = TesselDragMode::gridSnap;
    QList<TesselPreset> presets_;
    PaletteListCache<PaletteList<TesselPreset, PreparedPaletteText>> paletteList_;
    // How large the file of the list is: an edit is tried against its limit by what it changes.
    ListFileRoom<TesselPreset> room_{PortableStorage::tesselPresetsFilename};
    // Where an edit makes its copy of the list.
    SpareListBlock<TesselPreset> spare_;
    // The presets file as it was when last read.
    std::optional<FileStamp> presetsSeen_;
    std::optional<TesselGridSelection> lastGridSelection_;
    std::optional<TesselFreeformSelection> lastFreeformSelection_;
    TargetAppTracker* tracker_; // shared, the context's
    WindowTiler* tiler_;        // shared, the context's
    // Before the panel: the overlay's callbacks reach the preview while the panel goes.
    std::unique_ptr<TesselPreviewWindowController> previewController_;
    std::unique_ptr<FloatingPanelController> panelController_;
    QStringList registeredPresetHotkeyIDs_;
    int selectedScreenIndex_ = 0;
    QMetaObject::Connection screenObserver_;
    QMetaObject::Connection refusalObserver_;
};

} // namespace qm
