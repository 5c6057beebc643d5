#pragma once

#include "app/App/ModuleRuntimeProtocol.hpp"
#include "app/App/PaletteList.hpp"
#include "app/App/PaletteListCache.hpp"
#include "app/Modules/Workspaces/WorkspaceLauncher.hpp"
#include "app/Modules/Workspaces/WorkspacePaletteTexts.hpp"
#include "core/Storage/SeenFile.hpp"
#include "core/Storage/ListFileRoom.hpp"
#include "core/Storage/SpareListBlock.hpp"
#include "core/Storage/WorkspaceProfile.hpp"

#include <QList>
#include <QPointer>
#include <QStringList>
#include <QUuid>
#include <memory>
#include <optional>

namespace qm {


class FloatingPanelController;
class LocalizationManager;
class ModuleContext;
class WorkspaceLauncher;

// The workspaces module: saved profiles of applications, web addresses, files and window
// layouts. Its hot key toggles the quick launcher; each profile may carry a hot key that
// launches it; one launch runs at a time and ends in a toast. Main thread only.
class WorkspacesModuleRuntime final : public ModuleRuntimeProtocol {
    Q_OBJECT
public:
    static constexpr double panelWidth = 440;
    static constexpr double panelCentreRatio = 0.56;
    static inline const QString profileHotkeyPrefix = QStringLiteral("workspace.profile.");

    // The context outlives the runtime. Loads the stored profiles.
    explicit WorkspacesModuleRuntime(ModuleContext& context, QObject* parent = nullptr);
    ~WorkspacesModuleRuntime() override;

    // --- the module contract
    ModuleID moduleID() const override { return ModuleID::workspaces; }
    bool isRunning() const override { return isRunning_; }
    std::optional<ControlCenterModuleState> controlCenterState() const override;
    // Unguarded: a second start registers every profile hot key again.
    void start() override;
    void stop() override;
    void reloadConfiguration() override;
    // Shows the quick launcher, or closes it; with no profile, says so and opens the
    // settings page instead.
    void triggerPrimaryAction() override;
    std::unique_ptr<QWidget> makeSettingsView() override;
    QList<CommandPaletteItem> commandPaletteItems(const QString& query) override;
    CommandPaletteRowList commandPaletteRows(const QString& query) override;
    bool ownsHotkeyID(const QString& id) const override;

    // --- profiles
    const QList<WorkspaceProfile>& profiles() const { return profiles_; }
    bool isLaunching() const { return isLaunching_; }
    const std::optional<QString>& lastLaunchedName() const { return lastLaunchedName_; }
    // What the last finished launch did.
    const std::optional<WorkspaceLaunchReport>& lastReport() const { return lastReport_; }
    const QStringList& registeredProfileHotkeyIDs() const { return registeredProfileHotkeyIDs_; }

    void reloadProfiles();
    // Returns at once; ignored while another launch runs.
    void launchWorkspace(const WorkspaceProfile& profile);
    // Stores the whole list (written beside the UI thread; a failed save keeps it in memory,
    // is tried again and said) and, while running, registers the profile hot keys again.
    void saveProfiles(const QList<WorkspaceProfile>& profiles);
    // Replaces the profile with its id in place, else appends it; stamped now. False, and
    // nothing changed, when the workspaces file has no room for it (and the toast says so).
    bool upsertProfile(const WorkspaceProfile& profile);
    void deleteProfile(const QUuid& id);
    // Moves by `offset` places; nothing (and no save) when that leaves the list.
    void moveProfile(const QUuid& id, int offset);
    // A new profile of the windows open now (not stored).
    WorkspaceProfile captureSnapshotProfile(const QString& name) const;
    // Drops every profile hot key and registers the profiles' shortcuts again.
    void registerProfileHotkeys();

    FloatingPanelController& panelController() const { return *panelController_; }
    ModuleContext& context() const { return context_; }

    static QString profileHotkeyID(const WorkspaceProfile& profile);
    // min(56 × count + 130, 440).
    static double panelHeight(qsizetype profileCount);
    // "2 apps · 0 URLs · 1 files"
    static QString countsLine(const WorkspaceProfile& profile, const LocalizationManager& texts);
    static QString countsLine(const QString& apps, const QString& urls, const QString& files);
    // A profile's launch row title: "Launch Workspace: <name>".
    static QString launchTitle(const QString& name, const LocalizationManager& texts);
    // The toast of a launch that could not open `entries` (by the names the editor shows):
    // their count and as many of the first ones as it has room for.
    static QString notOpenedMessage(const QStringList& entries, const QString& profileName, bool unplaced,
                                    const LocalizationManager& texts);

signals:
    void isRunningChanged(bool running);
    void profilesChanged();
    void isLaunchingChanged(bool launching);
    void registeredProfileHotkeyIDsChanged();

private:
    void setRunning(bool running);
    // A list from the file: measured for the room its edits take.
    void setProfiles(QList<WorkspaceProfile> profiles);
    // Takes and stores a list changed by `removed` for `added`, if the file has room for it.
    bool commitProfiles(QList<WorkspaceProfile> profiles, const QList<WorkspaceProfile>& removed,
                        const QList<WorkspaceProfile>& added);
    void takeProfiles(QList<WorkspaceProfile> profiles);
    void setLaunching(bool launching);
    void unregisterProfileHotkeys();
    void launchFinished(const WorkspaceProfile& profile, const WorkspaceLaunchReport& report);
    QString moduleTitle() const;
    // The profiles as the palette lists them, for the profiles and the language as they are now.
    std::shared_ptr<const WorkspacePaletteList> paletteList();
    CommandPaletteItem paletteRow(const WorkspaceProfile& profile);

    ModuleContext& context_;
    bool isRunning_ = false;
    QList<WorkspaceProfile> profiles_;
    // How large the file of the list is: an edit is tried against its limit by what it changes.
    ListFileRoom<WorkspaceProfile> room_{PortableStorage::workspacesFilename};
    // Where an edit makes its copy of the list.
    SpareListBlock<WorkspaceProfile> spare_;
    bool isLaunching_ = false;
    std::optional<QString> lastLaunchedName_;
    std::optional<WorkspaceLaunchReport> lastReport_;
    std::unique_ptr<FloatingPanelController> panelController_;
    int quickLauncherSelection_ = 0; // as the quick launcher last left it, unclamped
    // What profiles_ is of the file: as it was last read, or the save of it handed to the writer.
    SeenFile profilesSeen_;
    QStringList registeredProfileHotkeyIDs_;
    QPointer<WorkspaceLauncher> launch_;
    PaletteListCache<WorkspacePaletteList> paletteList_;
};

} // namespace qm
