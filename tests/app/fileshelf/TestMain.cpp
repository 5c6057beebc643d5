/*
 * Hands the command line to the shared widget test runner.
 */
#include "support/WidgetTestMain.hpp"

int main(int argc, char** argv) { return qm::test::runWidgetTests(argc, argv); }
