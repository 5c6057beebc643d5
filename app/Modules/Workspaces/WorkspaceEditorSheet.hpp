#pragma once

#include "app/App/SheetDialog.hpp"
#include "core/Engines/TesselGridSelection.hpp"
#include "core/Storage/WorkspaceProfile.hpp"

#include <QList>
#include <functional>
#include <optional>

class QLineEdit;
class QScrollArea;

namespace qm {

class DesktopEntryIndex;
class DesktopLauncher;
class FileDialogs;
class HotkeyManager;
class LocalizationManager;
class HotkeyRecorderView;
class QuietButton;
class QuietLabel;
class RecycledRowColumn;
class SoftWarningToastManager;
class WorkspaceEditorAppRow;

// The sheet in which one workspace profile is built: its name, its own hot key, the
// applications with one window layout each, the web addresses and the files and
// folders. It works on a copy, hands it to onSave once, and stores and registers
// nothing itself; Cancel, Escape and closing the window all run onCancel. Only the rows
// in view exist, bound in turn as the list scrolls, so a profile of thousands of entries
// opens and takes an edit as one of a few does.
class WorkspaceEditorSheet final : public SheetDialog {
    Q_OBJECT
public:
    struct LayoutTemplate {
        QString nameKey; // text key of its name
        TesselGridSelection selection;
    };
    struct Services {
        HotkeyManager& hotkeys;
        FileDialogs& dialogs;
        const DesktopEntryIndex& applications;
        const DesktopLauncher& launcher;
        QString homeFolder;
        SoftWarningToastManager& toast; // says when a field's limit leaves text out
        const LocalizationManager& texts;
    };
    // A running application as the "Add Running App" menu offers it.
    struct RunningAppChoice {
        // What it adds: the desktop-entry id, else the program's path, else the name of
        // `command`.
        QString entry;
        QString name;
        std::optional<WorkspaceAppCommand> command = {}; // a program started with arguments
        bool operator==(const RunningAppChoice&) const = default;
    };
    // False when the profile could not be stored: the sheet then stays open.
    using SaveHandler = std::function<bool(const WorkspaceProfile&)>;

    // The twelve cell ranges of a 6 × 4 grid, in menu order.
    static const QList<LayoutTemplate>& layoutTemplates();
    // A template's name when every fraction of the range lies strictly within 0.02 of
    // it; "Custom Layout" otherwise; "Default Frame" for none; in the UI language.
    static QString layoutLabel(const std::optional<TesselGridSelection>& selection, const LocalizationManager& texts);

    WorkspaceEditorSheet(WorkspaceProfile profile, Services services, SaveHandler onSave,
                         std::function<void()> onCancel, QWidget* parent = nullptr);

    const WorkspaceProfile& draft() const { return draft_; }
    const QString& hotkeyDisplay() const { return hotkeyDisplay_; }

    // --- what the controls do
    // The key under which an application's layout is stored: its desktop-entry id, else
    // the entry itself.
    QString applicationKey(const QString& entry) const;
    std::optional<TesselGridSelection> layoutSelection(const QString& key) const;
    void setLayout(const std::optional<TesselGridSelection>& selection, const QString& key);
    void addApp(const QString& id);
    void addRunningApp(const RunningAppChoice& app);
    void removeApp(const QString& entry);
    void appendURL();
    void removeURL(const QString& url);
    void removeFile(const QString& path);
    // The menu of running applications: other processes with windows that can be started
    // again, sorted stably by name (plain, case-sensitive comparison).
    QList<RunningAppChoice> runningRegularApps() const;
    void pickApplications();
    void pickFiles();
    void pickFolder();
    void save();
    void reject() override;

    // --- parts, for tests
    QLineEdit* nameField() const { return name_; }
    QLineEdit* urlField() const { return url_; }
    HotkeyRecorderView* recorder() const { return recorder_; }
    QuietButton* saveButton() const { return save_; }
    QuietButton* cancelButton() const { return cancel_; }
    QScrollArea* list() const { return scroll_; }
    RecycledRowColumn* appRows() const { return apps_; }
    RecycledRowColumn* urlRows() const { return urls_; }
    RecycledRowColumn* fileRows() const { return files_; }
    // The layout menu's title of each application row in view, in order.
    QStringList layoutMenuTitles() const;

private:
    QWidget* buildAppsCard();
    QWidget* buildURLsCard();
    QWidget* buildFilesCard();
    WorkspaceEditorAppRow* makeAppRow(QWidget* parent);
    // The rows of the addresses or paths `entries` of the draft, shortened as `elide` says,
    // each removed by `remove`.
    RecycledRowColumn* makeTextList(QStringList WorkspaceProfile::*entries, Qt::TextElideMode elide,
                                    void (WorkspaceEditorSheet::*remove)(const QString&), QWidget* card);
    void bindAppRow(QWidget* row, int item);
    // Each list shows its entries of the draft anew: as many rows, those in view bound again.
    void showApps();
    void showURLs();
    void showFiles();

    WorkspaceProfile draft_;
    QString hotkeyDisplay_;
    Services services_;
    SaveHandler onSave_;
    std::function<void()> onCancel_;
    bool finished_ = false;

    QScrollArea* scroll_ = nullptr;
    QLineEdit* name_ = nullptr;
    QLineEdit* url_ = nullptr;
    HotkeyRecorderView* recorder_ = nullptr;
    QuietButton* save_ = nullptr;
    QuietButton* cancel_ = nullptr;
    RecycledRowColumn* apps_ = nullptr;
    RecycledRowColumn* urls_ = nullptr;
    RecycledRowColumn* files_ = nullptr;
    QuietLabel* noApps_ = nullptr;
    QuietLabel* noFiles_ = nullptr;
    int layoutMenuWidth_ = 0; // worked out with the first row made
};

} // namespace qm
