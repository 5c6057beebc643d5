#pragma once

#include "app/App/PermissionManager.hpp"

#include <QString>

namespace qm {

class LocalizationManager;

// What a permission needs on this desktop, told in the UI language: one box per
// permission, brought forward when asked again instead of stacking copies.
class PermissionExplanationBox final {
public:
    static void show(PermissionKind kind, const PermissionStatus& status, const LocalizationManager& texts);
    static QString title(PermissionKind kind, const LocalizationManager& texts);
    static QString text(PermissionKind kind, const PermissionStatus& status, const LocalizationManager& texts);
};

} // namespace qm
