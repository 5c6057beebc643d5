#pragma once

#include "app/App/ModuleRuntimeProtocol.hpp"

#include <memory>

namespace qm {

class ModuleContext;

// The runtime of a module that has one, or nullptr (the coordinator then stands in a stub).
std::unique_ptr<ModuleRuntimeProtocol> makeModuleRuntime(ModuleID id, ModuleContext& context);

} // namespace qm
