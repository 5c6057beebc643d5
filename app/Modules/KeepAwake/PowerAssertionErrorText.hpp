#pragma once

#include "platform/PowerAssertions.hpp"

#include <QString>

namespace qm {

class LocalizationManager;

namespace PowerAssertionErrorText {

// Why keep awake could not hold off sleep, in the UI language; a service's own message
// follows as the service sent it.
QString describe(const PowerAssertionError& error, const LocalizationManager& texts);

} // namespace PowerAssertionErrorText

} // namespace qm
