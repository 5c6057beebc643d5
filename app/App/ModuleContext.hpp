#pragma once

#include "app/App/SettingsDestination.hpp"
#include "core/Modules/ModuleID.hpp"
#include "platform/PlatformServices.hpp"

#include <QObject>
#include <QString>
#include <functional>
#include <optional>

namespace qm {

class ApplicationNames;
class ClipboardCaptureGate;
class ClipboardDB;
class FileDialogs;
class HotkeyManager;
class LocalizationManager;
class MathCurrencyEngine;
class ModuleRegistry;
class PermissionManager;
class PortableStorage;
class QuickLinkResolver;
class SelectionLoan;
class SoftWarningToastManager;
class TargetAppTracker;
class WindowTiler;
struct AppSettings;
struct StorageProblem;

// What a module runtime may use of the shell: the services, the settings record, and the
// shell's own surfaces (settings window, control centre, palette). The coordinator
// implements it and outlives every runtime, so a runtime keeps a plain reference.
// Main thread only.
class ModuleContext : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;
    ~ModuleContext() override = default;

    // --- services
    virtual PortableStorage& storage() = 0;
    // Absent while the history database is still opening, or when it cannot be used.
    virtual ClipboardDB* clipboardDB() = 0;
    virtual LocalizationManager& localization() = 0;
    virtual ModuleRegistry& moduleRegistry() = 0;
    virtual MathCurrencyEngine& mathEngine() = 0;
    virtual const QuickLinkResolver& quickLinkResolver() const = 0;
    virtual HotkeyManager& hotkeyManager() = 0;
    virtual PermissionManager& permissionManager() = 0;
    virtual SoftWarningToastManager& toastManager() = 0;
    virtual PlatformServices& platform() = 0;
    virtual FileDialogs& fileDialogs() = 0;
    // The one place that finds, moves and resizes other applications' windows.
    virtual WindowTiler& windowTiler() = 0;
    // The application the user works in (the last other one while ours is in front).
    virtual TargetAppTracker& targetAppTracker() = 0;
    // What installed applications are called in the UI language, for every view that
    // names one: each entry read once for the whole program.
    virtual ApplicationNames& applicationNames() = 0;
    // Keeps one module's clipboard write out of the history another module records.
    virtual ClipboardCaptureGate& clipboardCaptureGate() = 0;
    // The one loan of PRIMARY that every paste into a terminal pasting it shares, so that
    // a paste ends the one before it before reading what the user had selected; null
    // without a PRIMARY selection.
    virtual SelectionLoan* primarySelectionLoan() = 0;
    // A file of the module's own that could not be used or written, said as the store's
    // own problems are: in the UI language, in its turn in the toast.
    virtual void noteStorageProblem(const StorageProblem& problem) = 0;

    // --- the settings record
    // The record in effect (never read back from the file while the program runs).
    virtual const AppSettings& cachedSettings() const = 0;
    // Lets `change` edit the record in effect, stamps it, keeps it in effect and hands it to
    // the file's writer (written beside the UI thread). A failed save keeps the change in
    // effect, is tried again and tells the user. False when the settings file has no room
    // for the change (SettingsInEffect::fits): nothing is changed and the toast says what to
    // remove; the caller shows its control as the record in effect has it.
    virtual bool writeSettings(const std::function<void(AppSettings&)>& change) = 0;
    // The same, written before it returns: for what may forget something else only once the
    // file holds it (an old preference folded in at start). False when it had no room or
    // the save failed.
    virtual bool writeSettingsNow(const std::function<void(AppSettings&)>& change) = 0;
    // The module's stored shortcut text (also an empty one), else its catalogue default.
    virtual QString hotkeyDisplay(ModuleID id) const = 0;

    // --- the shell's surfaces
    // An absent destination keeps the page last chosen.
    virtual void openSettings(std::optional<SettingsDestination> destination = std::nullopt) = 0;
    virtual void closeControlCenter() = 0;
    virtual void toggleCommandPalette() = 0;
    // The palette shows: its rows are being read.
    virtual bool isShowingCommandPalette() const = 0;
    // Writes the text to the clipboard, with the "copied" toast when asked.
    virtual void copyToClipboard(const QString& text, bool showHUD) = 0;

signals:
    void cachedSettingsChanged();
    // The control centre is about to show, the machine woke, or a new day began: what the
    // control centre shows is read again.
    void controlCenterRefreshRequested();
    // The machine woke from sleep (before the refresh that follows it).
    void systemDidWake();
    // The history database became available after start-up.
    void clipboardDBAttached();
    // The palette opened or closed: what a module made for its search goes once it closes.
    void isShowingCommandPaletteChanged(bool showing);
};

} // namespace qm
