#pragma once

#include <QString>

namespace qm {

class LocalizationManager;
class SoftWarningToastManager;

// Says that a change was not made because the data file that keeps it has no room for it
// (PortableStorage::fitsInFile, SettingsInEffect::fits), and what to remove: the editor
// keeps what was typed, so that the user can shorten it or make room, a switch shows what is
// in effect, and no save fails over it.
namespace NoRoomNotice {

QString message(const LocalizationManager& texts, const QString& filename);
void show(SoftWarningToastManager& toast, const LocalizationManager& texts, const QString& filename);

} // namespace NoRoomNotice
} // namespace qm
