#include "ClipboardTestSupport.hpp"

#include "support/FolderMain.hpp"
#include "support/TempDataHome.hpp"

#include <optional>
#include <sqlite3.h>

namespace qm::clipboardtest {

void runForeignSql(const QString& databasePath, const char* sql)
{
    sqlite3* handle = nullptr;
    ASSERT_EQ(sqlite3_open_v2(databasePath.toUtf8().constData(), &handle, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                              nullptr),
              SQLITE_OK);
    char* error = nullptr;
    const int rc = sqlite3_exec(handle, sql, nullptr, nullptr, &error);
    EXPECT_EQ(rc, SQLITE_OK) << (error ? error : "");
    sqlite3_free(error);
    sqlite3_close_v2(handle);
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

const auto* const kTemporaryHome = test::addFolderEnvironment(__FILE__, new TemporaryHome);

} // namespace
} // namespace qm::clipboardtest
