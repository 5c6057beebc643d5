#pragma once

#include "app/App/CommandPaletteItem.hpp"
#include "app/App/CommandPaletteRowList.hpp"
#include "app/App/ControlCenterModuleState.hpp"
#include "app/App/ControlCenterSlot.hpp"
#include "core/Engines/HotkeyDescriptor.hpp"
#include "core/Modules/ModuleID.hpp"

#include <QList>
#include <QObject>
#include <QString>
#include <memory>
#include <optional>

class QWidget;

namespace qm {

class CommandPaletteSearch;

// The live object through which the shell drives one feature module. Runtimes are
// owned by the coordinator and used on the main thread only. A runtime is running
// exactly between start() and stop(); the coordinator only calls start() on a stopped
// runtime and stop() on a running one. Everything a module shows in the shell's
// surfaces (palette rows, its tile's state, its control-centre sections, its settings
// page) comes from here: the shell knows no module by name.
class ModuleRuntimeProtocol : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;
    ~ModuleRuntimeProtocol() override = default;

    virtual ModuleID moduleID() const = 0;
    virtual bool isRunning() const = 0;
    // No state by default: the tile shows as not active.
    virtual std::optional<ControlCenterModuleState> controlCenterState() const { return std::nullopt; }

    virtual void start() = 0;
    virtual void stop() = 0;
    // At the program's start, whether the module is enabled or not: removes what an earlier
    // run, killed, left behind. Light: loads no engine. Nothing by default.
    virtual void removeLeftoversOfEarlierRun() { }
    // The program ends: called on every module before the running ones are stopped. A
    // module that is not running ends what its settings page began meanwhile (a recording,
    // an export) as stop() would; any module may end quicker than a stop() that the program
    // outlives, since the process's end cuts short what it would wait for. Nothing by default.
    virtual void endForProgramExit() { }
    // Re-reads the module's preferences (after a backup import); nothing by default.
    virtual void reloadConfiguration() { }
    // The tile's action, and the hot key's unless hotkeyPressed() says otherwise.
    virtual void triggerPrimaryAction() = 0;
    // The module's own hot key was pressed: triggerPrimaryAction() unless the runtime
    // does something else for its shortcut (the quick-link module opens the palette) or
    // needs to know that the shortcut's modifiers were down a moment ago.
    virtual void hotkeyPressed() { triggerPrimaryAction(); }
    // The body of the module's settings page; the caller takes it.
    virtual std::unique_ptr<QWidget> makeSettingsView() = 0;
    // `query` arrives trimmed; the palette filters the rows again by its own match.
    virtual QList<CommandPaletteItem> commandPaletteItems(const QString& query) = 0;
    // The same rows as the palette takes them: commandPaletteItems() by default. A module
    // with a long list of the user's gives rows made only when shown.
    virtual CommandPaletteRowList commandPaletteRows(const QString& query);

    // The registration id of the module's own hot key, which the shell registers while
    // the module runs (it calls hotkeyPressed()); "module.<id>" by default.
    virtual QString hotkeyID() const;
    // The shortcut taken when the stored text is not blank but cannot be read ("Auto");
    // none by default: the module then has no hot key.
    virtual std::optional<HotkeyDescriptor> hotkeyForUnreadableText() const { return std::nullopt; }
    // Whether a hot-key registration id is the module's: its own hot key by default;
    // modules that register more (one per preset, link or profile) say so, so that a
    // conflict names the module that holds the shortcut.
    virtual bool ownsHotkeyID(const QString& id) const { return id == hotkeyID(); }
    // Rows the palette lists before every module's own rows; none by default. `query`
    // arrives trimmed; the palette filters them as it does the module's own rows.
    virtual QList<CommandPaletteItem> commandPaletteLeadingItems(const QString& query);
    // The same rows as the palette takes them: commandPaletteLeadingItems() by default.
    virtual CommandPaletteRowList commandPaletteLeadingRows(const QString& query);
    // A search whose rows follow every module's own rows; none by default. Owned by the
    // runtime.
    virtual CommandPaletteSearch* commandPaletteSearch() { return nullptr; }
    // A section of the module's own in the control centre, shown while the module is
    // enabled; none by default. The caller takes it; the section hides itself while it
    // has nothing to show.
    virtual std::unique_ptr<QWidget> makeControlCenterSection(ControlCenterSlot slot);

    static QString defaultHotkeyID(ModuleID id); // "module.<raw value>"

signals:
    // Runtimes with tile state emit this when controlCenterState() changes.
    void controlCenterStateChanged();
    // The rows of commandPaletteLeadingItems() or commandPaletteItems() changed.
    void commandPaletteItemsChanged();
};

} // namespace qm
