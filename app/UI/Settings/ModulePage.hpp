#pragma once

#include "core/Engines/HotkeyDescriptor.hpp"
#include "core/Modules/ModuleID.hpp"

#include <QWidget>
#include <memory>
#include <optional>

namespace qm {

class AppCoordinator;
class HotkeyRecorderView;
class ModuleHeaderBar;
class StatusLine;

// One module's settings page: its header with the enable switch, its system-wide
// shortcut, and whatever its runtime gives as its own settings view. While the shortcut
// is not in force (the desktop refused it, or another module holds it) the page says so
// once, under the recorder, and why; the stored text is kept.
class ModulePage final : public QWidget {
    Q_OBJECT

public:
    ModulePage(AppCoordinator& coordinator, ModuleID moduleID, QWidget* parent = nullptr);

    // The id under which the module's runtime registers its hot key.
    QString registrationID() const;

    ModuleID moduleID() const { return moduleID_; }
    ModuleHeaderBar* header() const { return header_; }
    HotkeyRecorderView* recorder() const { return recorder_; }
    StatusLine* shortcutWarning() const { return warning_; }
    QWidget* moduleSettingsView() const { return settingsView_; }

private:
    void storeText(const QString& text);
    void commit(const std::optional<HotkeyDescriptor>& descriptor);
    void showRefusal();
    void showStoredText();

    AppCoordinator& coordinator_;
    const ModuleID moduleID_;
    ModuleHeaderBar* header_;
    HotkeyRecorderView* recorder_;
    StatusLine* warning_;
    QWidget* settingsView_ = nullptr;
    bool syncing_ = false;
};

} // namespace qm
