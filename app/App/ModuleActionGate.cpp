/*
 * Keeps a widget enabled exactly while its module is, by setting it once at the start and again at
 * each change the registry signals.
 */
#include "app/App/ModuleActionGate.hpp"

#include "core/Modules/ModuleRegistry.hpp"

#include <QWidget>

namespace qm {

void ModuleActionGate::guard(QWidget* action, ModuleRegistry& registry, ModuleID id)
{
    // The widget is the gate's parent and deletes it.
    new ModuleActionGate(action, registry, id);
}

ModuleActionGate::ModuleActionGate(QWidget* action, ModuleRegistry& registry, ModuleID id)
    : QObject(action), action_(action), registry_(registry), id_(id)
{
    connect(&registry, &ModuleRegistry::enabledModulesChanged, this, &ModuleActionGate::apply);
    apply();
}

void ModuleActionGate::apply() { action_->setEnabled(registry_.isEnabled(id_)); }

} // namespace qm
