/*
 * Registers runWidgetTests under this file's path as a static-initialization side effect.
 */
#include "support/FolderMain.hpp"
#include "support/WidgetTestMain.hpp"

namespace {

[[maybe_unused]] const bool appUiFitMain = qm::test::addFolderMain(__FILE__, &qm::test::runWidgetTests);

} // namespace
