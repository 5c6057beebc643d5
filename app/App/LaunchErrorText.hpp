#pragma once

#include "platform/DesktopLauncher.hpp"

#include <QString>

namespace qm {

class LocalizationManager;

namespace LaunchErrorText {

// Why nothing was opened, in the UI language; a service's own message follows as the
// service sent it.
QString describe(const LaunchError& error, const LocalizationManager& texts);

} // namespace LaunchErrorText

} // namespace qm
