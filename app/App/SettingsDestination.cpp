/*
 * Hashes a settings page from its kind and module, so that equal pages hash alike.
 */
#include "app/App/SettingsDestination.hpp"

namespace qm {

size_t qHash(const SettingsDestination& destination, size_t seed) noexcept
{
    // -1 stands in for the missing module of the other kinds.
    const int module = destination.moduleID() ? static_cast<int>(*destination.moduleID()) : -1;
    return qHashMulti(seed, static_cast<int>(destination.kind()), module);
}

} // namespace qm
