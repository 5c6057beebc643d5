#pragma once

#include "core/Modules/ModuleDescriptor.hpp"

#include <vector>

namespace qm {

// The built-in list of the thirteen modules, in catalogue order. Built once, read-only.
namespace ModuleCatalog {

const std::vector<ModuleDescriptor>& allDescriptors();
inline const std::vector<ModuleDescriptor>& availableDescriptors() { return allDescriptors(); }
const ModuleDescriptor& descriptor(ModuleID id);
std::vector<ModuleDescriptor> descriptors(ModuleCategory category);

} // namespace ModuleCatalog
} // namespace qm
