#pragma once

#include "core/Storage/StorageError.hpp"

#include <QString>

#include <functional>
#include <vector>

class QMessageBox;

namespace qm {

class LocalizationManager;

// Asked at Quit while changes could not be saved: which files, why, and that quitting now
// loses them. The user may keep the program running to make room (or take away what is in
// the way), which the writer then finds, or quit all the same. One box at a time.
namespace UnsavedChangesBox {

// The box's words: a line for each file, each as its toast says why.
QString text(const std::vector<StorageError>& unsaved, const LocalizationManager& texts);
// Shows the box (brought forward with the new list when already shown); `quit` runs when the
// user quits all the same. The box, until it closes.
QMessageBox* ask(const std::vector<StorageError>& unsaved, const LocalizationManager& texts,
                 std::function<void()> quit);
// The box shown, if any.
QMessageBox* shown();

} // namespace UnsavedChangesBox
} // namespace qm
