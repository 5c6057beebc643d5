/*
 * Gives tests a second, direct SQLite connection to a database file, and sets up the temporary
 * home folder they run in. Both helpers open and close their own connection on each call, so none
 * stays open between calls. Problems are reported as test failures.
 */
#include "ClipboardTestSupport.hpp"

#include "support/FolderMain.hpp"
#include "support/TempDataHome.hpp"

#include <optional>
#include <sqlite3.h>

namespace qm::clipboardtest {

void runForeignSql(const QString& databasePath, const char* sql)
{
    sqlite3* handle = nullptr;
    // On failure this returns from the helper only; the calling test goes on.
    ASSERT_EQ(sqlite3_open_v2(databasePath.toUtf8().constData(), &handle, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                              nullptr),
              SQLITE_OK);
    char* error = nullptr;
    const int rc = sqlite3_exec(handle, sql, nullptr, nullptr, &error);
    EXPECT_EQ(rc, SQLITE_OK) << (error ? error : "");
    // SQLite allocates the message, so it must be freed here, after the check above has printed
    // it.
    sqlite3_free(error);
    sqlite3_close_v2(handle);
}

std::int64_t foreignValue(const QString& databasePath, const char* sql)
{
    sqlite3* handle = nullptr;
    // Read-only, so a wrong path fails instead of creating an empty database.
    if (sqlite3_open_v2(databasePath.toUtf8().constData(), &handle, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        ADD_FAILURE() << "cannot open " << databasePath.toStdString();
        // SQLite usually hands out a handle even when opening fails, and it must be closed too.
        sqlite3_close_v2(handle);
        return -1;
    }
    sqlite3_stmt* statement = nullptr;
    std::int64_t value = -1;
    if (sqlite3_prepare_v2(handle, sql, -1, &statement, nullptr) == SQLITE_OK && sqlite3_step(statement) == SQLITE_ROW)
        value = sqlite3_column_int64(statement, 0);
    else
        ADD_FAILURE() << sql << ": " << sqlite3_errmsg(handle);
    // Comes after sqlite3_errmsg is read and before the connection closes; a null statement is
    // accepted.
    sqlite3_finalize(statement);
    sqlite3_close_v2(handle);
    return value;
}

namespace {

// Every test here touches files only below one temporary folder.
class TemporaryHome : public ::testing::Environment {
public:
    void SetUp() override
    {
        home_.emplace();
        ASSERT_TRUE(home_->isValid());
    }
    void TearDown() override { home_.reset(); }

private:
    std::optional<test::TempDataHome> home_;
};

// The constant exists for its initialiser, which registers the environment.
const auto* const kTemporaryHome = test::addFolderEnvironment(__FILE__, new TemporaryHome);

} // namespace
} // namespace qm::clipboardtest
