#pragma once

#include "app/App/ModuleRuntimeProtocol.hpp"
#include "app/App/PaletteList.hpp"
#include "app/App/PaletteListCache.hpp"
#include "app/Modules/QuickLink/QuickLinkInspection.hpp"
#include "app/Modules/QuickLink/QuickLinkStore.hpp"
#include "core/Storage/SeenFile.hpp"
#include "core/Storage/QuickLinkItem.hpp"

#include <QList>
#include <QStringList>
#include <memory>
#include <optional>
#include <vector>

namespace qm {

class FloatingPanelController;
class ModuleContext;

// The quick-link launcher module: stored links with their own hot keys, the launcher
// panel (its tile, its palette row and search templates' hot keys open it), the links as
// the palette's first rows and the control centre's card. Its shortcut opens the command
// palette. Main thread only.
class QuickLinkModuleRuntime final : public ModuleRuntimeProtocol {
    Q_OBJECT
public:
    static constexpr double panelWidth = 580;
    static constexpr double panelHeight = 430;
    static constexpr double panelCentreRatio = 0.58;
    static constexpr double warningSeconds = 2.2;
    static inline const QString itemHotkeyPrefix = QStringLiteral("quicklink.item.");

    // The context outlives the runtime.
    explicit QuickLinkModuleRuntime(ModuleContext& context, QObject* parent = nullptr);
    ~QuickLinkModuleRuntime() override;

    // --- the module contract
    ModuleID moduleID() const override { return ModuleID::quicklink; }
    bool isRunning() const override { return isRunning_; }
    std::optional<ControlCenterModuleState> controlCenterState() const override;
    void start() override;
    void stop() override;
    void reloadConfiguration() override;
    // Opens the launcher panel, or closes it when it is open.
    void triggerPrimaryAction() override;
    // Toggles the command palette.
    void hotkeyPressed() override;
    QString hotkeyID() const override;
    bool ownsHotkeyID(const QString& id) const override;
    // "Auto" and other unreadable texts give the palette its default ⌥Space.
    std::optional<HotkeyDescriptor> hotkeyForUnreadableText() const override;
    std::unique_ptr<QWidget> makeSettingsView() override;
    // The launcher row, then one search row per search template while a query is typed.
    QList<CommandPaletteItem> commandPaletteItems(const QString& query) override;
    CommandPaletteRowList commandPaletteRows(const QString& query) override;
    // The stored links; search templates only while nothing is typed.
    QList<CommandPaletteItem> commandPaletteLeadingItems(const QString& query) override;
    CommandPaletteRowList commandPaletteLeadingRows(const QString& query) override;
    std::unique_ptr<QWidget> makeControlCenterSection(ControlCenterSlot slot) override;

    // --- links
    QuickLinkStore& store() { return store_; }
    QuickLinkInspector& inspector() { return inspector_; }
    // The links as last read from the file (the palette's rows, the control centre's card).
    const QList<QuickLinkItem>& pinnedQuickLinks() const { return pinnedQuickLinks_; }
    // Checks the target and opens it, closing the launcher; a target that cannot be
    // opened gets a warning toast and leaves the launcher as it is.
    void launch(const QuickLinkItem& item, const std::optional<QString>& query = std::nullopt);
    // What a link's hot key and the settings page's Launch do: a search template opens
    // the launcher, any other link opens at once.
    void runItemAction(const QuickLinkItem& item);
    // Opens a resolvable target without checks or messages beyond a refusal by the desktop.
    void launchQuickLink(const QuickLinkItem& item, const std::optional<QString>& query = std::nullopt);
    // Drops every per-link hot key and, while running, registers the links' shortcuts
    // again (the earlier link wins a shortcut two links share; one held elsewhere is
    // skipped).
    void registerItemHotkeys();
    const QStringList& registeredItemHotkeyIDs() const { return registeredItemHotkeyIDs_; }

    FloatingPanelController& launcherController() const { return *launcherController_; }
    ModuleContext& context() const { return context_; }

    // One palette row of a stored link.
    static CommandPaletteItem paletteRow(const QuickLinkItem& item, QuickLinkModuleRuntime* runtime);
    static QString itemHotkeyID(const QuickLinkItem& item);

signals:
    void pinnedQuickLinksChanged();
    void isRunningChanged(bool running);

private:
    void setRunning(bool running);
    void setPinnedQuickLinks(QList<QuickLinkItem> items);
    // The links as the file holds them now; unless `evenIfUnchanged`, not read again
    // while the file is still the one they were read from.
    void readPinnedQuickLinks(bool evenIfUnchanged);
    // The store reads the file again, and the pinned links are what it read.
    void reloadStore();
    void unregisterItemHotkeys();
    void warn(const QString& message);
    // The palette's row that searches a search template for the query, and its title.
    CommandPaletteItem templateRow(const QuickLinkItem& item, const QString& query);
    // The pinned links as the palette finds them.
    std::shared_ptr<const PaletteList<QuickLinkItem>> pinnedPaletteList();
    QString templateRowTitle(const QuickLinkItem& item, const QString& query) const;

    ModuleContext& context_;
    bool isRunning_ = false;
    // What the pinned links are of the file, taken before the store's first read of it
    // (hence declared before the store).
    SeenFile pinnedStamp_;
    QuickLinkStore store_;
    QuickLinkInspector inspector_;
    std::unique_ptr<FloatingPanelController> launcherController_;
    QStringList registeredItemHotkeyIDs_;
    QList<QuickLinkItem> pinnedQuickLinks_;
    // Which of them are no search templates, for the palette: found when it first asks.
    std::shared_ptr<const std::vector<qsizetype>> pinnedPlainLinks_;
    PaletteListCache<PaletteList<QuickLinkItem>> pinnedPaletteList_;
    // Which of the store's links are search templates, likewise.
    std::shared_ptr<const std::vector<qsizetype>> storeTemplates_;
};

} // namespace qm
