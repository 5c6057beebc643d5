#pragma once

#include "core/Storage/WorkspaceProfile.hpp"
#include "platform/Screens.hpp"
#include "platform/StartedProcess.hpp"
#include "platform/WindowServer.hpp"

#include <QIcon>
#include <QList>
#include <QLocale>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

namespace qm {

class ApplicationNames;
class DesktopEntryIndex;
class DesktopLauncher;
class WindowTiler;

// What one launch did.
struct WorkspaceLaunchReport {
    // Started or brought to the front; a program started here once a window of it shows,
    // or while it still runs when the tries are over.
    int appsOpened = 0;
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
    std::optional<QString> bundleID;       // its desktop-entry id
    std::optional<QString> appURL;         // its desktop-entry file, or the program it starts
    std::optional<ProgramCommand> command; // a program started with the profile's arguments
    QString displayName;
    QIcon icon; // null without an entry
};

// Opens a profile: its applications one after another, then its web addresses, then
// its files, then places each layout's window through the shared tiler, trying every
// 0.2 s until the window is there (22 tries). A program started here is watched as long:
// one that ends without a window of it showing did not open. One launch per object;
// everything runs on the main thread, the tries on timers, the layouts side by side.
class WorkspaceLauncher final : public QObject {
    Q_OBJECT
public:
    static constexpr int tileAttempts = 22;
    static constexpr int tileIntervalMs = 200;
    static constexpr std::int64_t layoutResolution = 1000;

    using Done = std::function<void(const WorkspaceLaunchReport&)>;

    // The services outlive the launcher; `screens` may be absent. Applications are named
    // by `names` in `locale`'s language.
    WorkspaceLauncher(DesktopLauncher& launcher, WindowTiler& tiler, Screens* screens, ApplicationNames& names,
                      QLocale locale, QString homeFolder, QObject* parent = nullptr);
    ~WorkspaceLauncher() override;

    // Runs the launch; `done` gets the report once the last layout and started program
    // have their answer (at once when there is none).
    void launch(const WorkspaceProfile& profile, Done done);
    // Pending tries end at their next turn, layouts as failures; `done` still runs.
    void cancel();
    bool isRunning() const { return pending_ > 0; }

    // An application entry: a desktop-entry id, the absolute path of a ".desktop" file or
    // of a program without one ("~" for the home folder), or the name of one of
    // `commands`. Anything else is never started.
    // Named by its desktop entry in `locale`'s language.
    static ResolvedAppInfo resolveApp(const QString& entry, const DesktopEntryIndex& applications,
                                      ApplicationNames& names, const QLocale& locale, const QString& homeFolder,
                                      const QList<WorkspaceAppCommand>& commands = {});
    // The screen whose display number is `displayID`; none for none or no match.
    static std::optional<ScreenInfo> screenForDisplayID(std::optional<std::uint32_t> displayID,
                                                        const QList<ScreenInfo>& screens);

private:
    struct TileTask;
    struct StartWatch;

    void openApplications(const WorkspaceProfile& profile);
    void openAddresses(const WorkspaceProfile& profile);
    void openFiles(const WorkspaceProfile& profile);
    void placeWindows(const WorkspaceProfile& profile);
    void attempt(const std::shared_ptr<TileTask>& task);
    std::optional<WindowID> windowOf(const TileTask& task) const;
    bool tryOnce(const TileTask& task) const;
    void finishTile(bool placed);
    void watch(const ResolvedAppInfo& app, std::shared_ptr<const StartedProcess> process);
    void checkStart(const std::shared_ptr<StartWatch>& watch);
    void noteNotOpened(const QString& application);
    void finishOne();
    QString expandedHome(const QString& path) const;

    DesktopLauncher& launcher_;
    WindowTiler& tiler_;
    QPointer<Screens> screens_;
    ApplicationNames& names_;
    QLocale locale_;
    QString homeFolder_;
    WorkspaceLaunchReport report_;
    Done done_;
    int pending_ = 0;      // layouts being placed and started programs being watched
    int appsNotOpened_ = 0; // the applications' names, first in report_.notOpened
    bool cancelled_ = false;
};

} // namespace qm
