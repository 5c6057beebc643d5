#pragma once

#include "core/Storage/StorageError.hpp"

#include <QString>

namespace qm {

class LocalizationManager;

// A change to a data file that could not be saved, in the UI language: the file, why (by the
// error's cause, never the system's English words, which the log has), and what becomes of
// the change: tried again while the disk may yet take it, lost at quit when it never can.
namespace SaveFailureNotice {

// "quick_links.json could not be saved: the disk is full."
QString problem(const LocalizationManager& texts, const StorageError& error);
// The toast: the problem and what becomes of the change.
QString message(const LocalizationManager& texts, const StorageError& error);

} // namespace SaveFailureNotice
} // namespace qm
