#pragma once

#include "core/Modules/ModuleID.hpp"

#include <QObject>

class QWidget;

namespace qm {

class ModuleRegistry;

// A control of a module's settings page that acts (opens a panel, launches, snaps a
// window) can be used only while the module is enabled, and shows as disabled otherwise.
// Settings that are only stored stay usable, and so do the actions that work whether or
// not the module runs (keep awake, "Open Shelf", the captures, a quick link's Launch):
// those are not guarded. A control whose state depends on more than the module decides
// it in one place of its own instead. The gate lives as long as its control. Main thread
// only.
class ModuleActionGate final : public QObject {
    Q_OBJECT

public:
    // The registry outlives the control.
    static void guard(QWidget* action, ModuleRegistry& registry, ModuleID id);

private:
    ModuleActionGate(QWidget* action, ModuleRegistry& registry, ModuleID id);
    void apply();

    QWidget* action_;
    ModuleRegistry& registry_;
    const ModuleID id_;
};

} // namespace qm
