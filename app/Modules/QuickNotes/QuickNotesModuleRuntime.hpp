#pragma once

#include "app/App/ModuleRuntimeProtocol.hpp"
#include "app/App/PaletteList.hpp"
#include "app/App/PaletteListCache.hpp"
#include "app/Modules/QuickNotes/PageCounts.hpp"
#include "app/Modules/QuickNotes/QuickNotesStore.hpp"
#include "core/Storage/OneThingState.hpp"

#include <QSizeF>
#include <cstdint>
#include <memory>
#include <optional>

namespace qm {

class FloatingPanelController;
class LocalizationManager;
class ModuleContext;
class OneThingTrayItem;
class QuickNotesScratchpadView;

// The quick-notes module: seven scratch pages in a floating scratchpad (its hot key, tile
// and palette rows toggle it), and the One Thing, the single focus item shown at the top
// of the control centre and, while the module runs and the item is not blank, as a tray
// icon of its own. Main thread only.
class QuickNotesModuleRuntime final : public ModuleRuntimeProtocol {
    Q_OBJECT

public:
    static constexpr QSizeF panelSize{440, 500};
    static constexpr double panelVerticalRatio = 0.56;

    // "Note 3": what an untitled page is called.
    static QString noteName(std::int64_t dotIndex, const LocalizationManager& texts);

    // The context outlives the runtime.
    explicit QuickNotesModuleRuntime(ModuleContext& context, QObject* parent = nullptr);
    ~QuickNotesModuleRuntime() override;

    // --- the module contract
    ModuleID moduleID() const override { return ModuleID::quicknotes; }
    bool isRunning() const override { return isRunning_; }
    // Active while the One Thing is set or the scratchpad is up; "<n>/7 notes".
    std::optional<ControlCenterModuleState> controlCenterState() const override;
    void start() override;
    void stop() override;
    // An edit whose write failed while the module ran is written on the way out.
    void endForProgramExit() override;
    // After a backup import: a waiting page edit is dropped, pages and One Thing re-read.
    void reloadConfiguration() override;
    // Opens the scratchpad, or closes it while it is up.
    void triggerPrimaryAction() override;
    std::unique_ptr<QWidget> makeSettingsView() override;
    QList<CommandPaletteItem> commandPaletteItems(const QString& query) override;
    CommandPaletteRowList commandPaletteRows(const QString& query) override;
    std::unique_ptr<QWidget> makeControlCenterSection(ControlCenterSlot slot) override;

    // --- the One Thing
    const OneThingState& oneThing() const { return oneThing_; }
    bool isOneThingBlank() const;
    // Stores the text without surrounding white space and clears the completion mark.
    void updateOneThingText(const QString& text);
    void toggleOneThingCompleted();

    // --- the scratchpad
    // Selects the page, then the primary action (which closes an open scratchpad).
    void openScratchpad(std::int64_t dot);
    void closeScratchpad();
    bool isScratchpadVisible() const;

    // --- parts, for the views and tests
    QuickNotesStore& store() { return *store_; }
    // The pages' word and character counts, shared by the views that show them.
    PageCounts& pageCounts() { return pageCounts_; }
    ModuleContext& context() const { return context_; }
    FloatingPanelController& panelController() const { return *panelController_; }
    // The scratchpad's content, kept from one opening to the next (absent before the first
    // opening and once the module is off).
    QuickNotesScratchpadView* scratchpad() const;
    // Present exactly while the One Thing shows in the tray.
    OneThingTrayItem* trayItem() const { return trayItem_.get(); }

signals:
    void oneThingChanged();

private:
    // A page's title as its row shows it: "Note 3" while it has none.
    static QString pageTitle(const QuickNotePage& page, const LocalizationManager& texts);
    CommandPaletteItem pageRow(const QuickNotePage& page);
    // The pages that hold something, with what they are found by: each one whole.
    std::shared_ptr<const PaletteList<QuickNotePage>> paletteList();
    void refreshOneThing();
    void setOneThing(OneThingState state);
    void saveOneThing();
    void syncTrayItem();
    void removeTrayItem();
    void announceStateChange();

    ModuleContext& context_;
    bool isRunning_ = false;
    OneThingState oneThing_;
    // Before the panel: the scratchpad's content reaches the store while the panel goes.
    std::unique_ptr<QuickNotesStore> store_;
    PageCounts pageCounts_;
    PaletteListCache<PaletteList<QuickNotePage>> paletteList_;
    std::unique_ptr<FloatingPanelController> panelController_;
    std::unique_ptr<OneThingTrayItem> trayItem_;
    std::optional<ControlCenterModuleState> announcedState_;
};

} // namespace qm
