#pragma once

#include "core/Storage/WorkspaceProfile.hpp"
#include "platform/Screens.hpp"
#include "platform/WindowServer.hpp"

#include <QIcon>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

namespace qm {

class DesktopEntryIndex;
class DesktopLauncher;
class WindowTiler;

// What one launch did.
struct WorkspaceLaunchReport {
    int appsOpened = 0;  // started or brought to the front
    int urlsOpened = 0;  // taken by their handler
    int filesOpened = 0; // existing, taken by their application
    int windowsTiled = 0;
    // There were layouts, but windows of other applications cannot be moved here.
    bool missingAccessibility = false;
    // Entries that could not be started or opened, by the names the editor shows.
    QStringList notOpened = {};

    bool operator==(const WorkspaceLaunchReport&) const = default;
};

// One application entry of a profile, for showing and starting it.
struct ResolvedAppInfo {
    QString identifierOrPath;        // the entry, trimmed
    std::optional<QString> bundleID; // its desktop-entry id
    std::optional<QString> appURL;   // its desktop-entry file
    QString displayName;
    QIcon icon; // null without an entry
};

// Opens a profile: its applications one after another, then its web addresses, then
// its files, then places each layout's window through the shared tiler, trying every
// 0.2 s until the window is there (22 tries). One launch per object; everything runs on
// the main thread, the tries on timers, the layouts side by side.
class WorkspaceLauncher final : public QObject {
    Q_OBJECT
public:
    static constexpr int tileAttempts = 22;
    static constexpr int tileIntervalMs = 200;
    static constexpr std::int64_t layoutResolution = 1000;

    using Done = std::function<void(const WorkspaceLaunchReport&)>;

    // The services outlive the launcher; `screens` may be absent.
    WorkspaceLauncher(DesktopLauncher& launcher, WindowTiler& tiler, Screens* screens, QString homeFolder,
                      QObject* parent = nullptr);
    ~WorkspaceLauncher() override;

    // Runs the launch; `done` gets the report once the last layout has its answer (at
    // once when there is no layout to place).
    void launch(const WorkspaceProfile& profile, Done done);
    // Pending tries end at their next turn as failures; `done` still runs.
    void cancel();
    bool isRunning() const { return pendingTiles_ > 0; }

    // An application entry: a desktop-entry id, the absolute path of a ".desktop" file or
    // of a program without one ("~" for the home folder). Anything else is never started.
    static ResolvedAppInfo resolveApp(const QString& entry, const DesktopEntryIndex& applications,
                                      const QString& homeFolder);
    // The screen whose display number is `displayID`; none for none or no match.
    static std::optional<ScreenInfo> screenForDisplayID(std::optional<std::uint32_t> displayID,
                                                        const QList<ScreenInfo>& screens);

private:
    struct TileTask;

    void openApplications(const WorkspaceProfile& profile);
    void openAddresses(const WorkspaceProfile& profile);
    void openFiles(const WorkspaceProfile& profile);
    void placeWindows(const WorkspaceProfile& profile);
    void attempt(const std::shared_ptr<TileTask>& task);
    std::optional<WindowID> windowOf(const TileTask& task) const;
    bool tryOnce(const TileTask& task) const;
    void finishTile(bool placed);
    QString expandedHome(const QString& path) const;

    DesktopLauncher& launcher_;
    WindowTiler& tiler_;
    QPointer<Screens> screens_;
    QString homeFolder_;
    WorkspaceLaunchReport report_;
    Done done_;
    int pendingTiles_ = 0;
    bool cancelled_ = false;
};

} // namespace qm
