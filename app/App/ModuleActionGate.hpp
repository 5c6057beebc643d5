#pragma once

#include "core/Modules/ModuleID.hpp"

#include <QObject>

class QWidget;

namespace qm {

class ModuleRegistry;

// A disabled module acts on nothing: a control of its settings page that acts (opens a
// panel, captures, launches, keeps the machine awake) can be used only while the module
// is enabled, and shows as disabled otherwise. Settings that are only stored stay usable.
// The gate lives as long as its control. Main thread only.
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
