#pragma once

// The tests of one area (tests/core, tests/app, tests/platform, tests/e2e) build into one
// program; CTest runs each folder's tests in it on their own, naming the folder in
// QM_TEST_FOLDER (e2e/tessel, app/clipboard...). A folder whose tests need the process
// set up its own way (a Qt application, a second monitor, a helper client started as
// this program) registers its main with addFolderMain; the others run under Google Test
// alone. By then Google Test has read its flags from argv and keeps only that folder's
// tests, so a main's own InitGoogleTest call changes nothing.

namespace testing {
class Environment;
}

namespace qm::test {

using FolderMain = int (*)(int argc, char** argv);

// For a namespace-scope constant of the folder's TestMain.cpp: `sourceFile` is its
// __FILE__, which names the folder.
bool addFolderMain(const char* sourceFile, FolderMain main);

// A Google Test environment of the folder of `sourceFile` (its __FILE__), set up only when
// that folder's tests run. Takes it over, as AddGlobalTestEnvironment does.
::testing::Environment* addFolderEnvironment(const char* sourceFile, ::testing::Environment* environment);

} // namespace qm::test
