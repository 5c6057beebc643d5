/*
 * Runs one folder's tests out of a program that holds several folders' tests. Registrations made
 * during static initialisation fill a map from folder to main function, keyed by a path cut from
 * __FILE__. main() lets Google Test read its flags first, then narrows the filter to the folder in
 * QM_TEST_FOLDER and calls that folder's main, or RUN_ALL_TESTS() if it has none.
 */
#include "support/FolderMain.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>

namespace qm::test {
namespace {

// A function-local static, built on first use, because registrations from other source files may
// run before this file's own globals are initialised.
std::map<std::string, FolderMain>& folderMains()
{
    static std::map<std::string, FolderMain> mains;
    return mains;
}

// ".../tests/e2e/tessel/TestMain.cpp" -> "e2e/tessel"
std::string folderOf(const std::string& sourceFile)
{
    // Keeps the trailing slash, which the lengths below leave out: "tests/core/A.cpp" gives
    // "tests/core/" (11), then 4 characters from position 6, "core".
    const std::string dir = sourceFile.substr(0, sourceFile.rfind('/') + 1);
    const std::string::size_type tests = dir.rfind("/tests/");
    if (tests != std::string::npos)
        return dir.substr(tests + 7, dir.size() - tests - 8);
    return dir.rfind("tests/", 0) == 0 ? dir.substr(6, dir.size() - 7) : std::string();
}

// Limits the filter to the test suites of `folder`; false, said on stderr, when the folder
// has no test here or shares a suite name with another folder.
bool keepOnlyFolder(const std::string& folder)
{
    const ::testing::UnitTest& unit = *::testing::UnitTest::GetInstance();
    std::string mine;
    std::string others;
    for (int i = 0; i < unit.total_test_suite_count(); ++i) {
        const ::testing::TestSuite& suite = *unit.GetTestSuite(i);
        int inFolder = 0;
        for (int j = 0; j < suite.total_test_count(); ++j)
            inFolder += folderOf(suite.GetTestInfo(j)->file()) == folder ? 1 : 0;
        // The filter works by whole suites ("Name.*"), so a suite spread over two folders could
        // not be split.
        if (inFolder != 0 && inFolder != suite.total_test_count()) {
            std::fprintf(stderr, "Test suite %s is also another folder's: give each its own name\n", suite.name());
            return false;
        }
        std::string& list = inFolder != 0 ? mine : others;
        list += (list.empty() ? "" : ":") + std::string(suite.name()) + ".*";
    }
    if (mine.empty()) {
        std::fprintf(stderr, "No test of tests/%s in this program\n", folder.c_str());
        return false;
    }
    // gtest's filter: positive patterns, then '-' and negative ones.
    const std::string filter = GTEST_FLAG_GET(filter);
    // A given filter is narrowed, not replaced: "*-Slow.*" becomes "Mine.*-Slow.*", and "Grid.*"
    // becomes "Grid.*-Other.*".
    const std::string::size_type minus = filter.find('-');
    const std::string positive = filter.substr(0, minus);
    if (positive.empty() || positive == "*")
        GTEST_FLAG_SET(filter, mine + (minus == std::string::npos ? "" : filter.substr(minus)));
    else if (!others.empty())
        GTEST_FLAG_SET(filter, filter + (minus == std::string::npos ? "-" : ":") + others);
    return true;
}

} // namespace

bool addFolderMain(const char* sourceFile, FolderMain main)
{
    // A second registration for the same folder replaces the first.
    folderMains()[folderOf(sourceFile)] = main;
    return true;
}

::testing::Environment* addFolderEnvironment(const char* sourceFile, ::testing::Environment* environment)
{
    const char* chosen = std::getenv("QM_TEST_FOLDER");
    if (chosen && *chosen && folderOf(sourceFile) != chosen) {
        // Ownership was passed in, so an environment that is not needed is freed here.
        delete environment;
        return nullptr;
    }
    return ::testing::AddGlobalTestEnvironment(environment);
}

} // namespace qm::test

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    const auto& mains = qm::test::folderMains();
    const char* chosen = std::getenv("QM_TEST_FOLDER");
    const std::string folder = chosen ? chosen : "";
    if (folder.empty()) {
        if (mains.empty())
            return RUN_ALL_TESTS();
        std::fputs("QM_TEST_FOLDER names the folder whose tests to run (ctest sets it):", stderr);
        for (const auto& [name, main] : mains)
            std::fprintf(stderr, " %s", name.c_str());
        std::fputc('\n', stderr);
        return 2;
    }
    if (!qm::test::keepOnlyFolder(folder))
        return 2;
    const auto found = mains.find(folder);
    return found != mains.end() ? found->second(argc, argv) : RUN_ALL_TESTS();
}
