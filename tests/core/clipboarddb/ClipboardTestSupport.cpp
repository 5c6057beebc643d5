#include "ClipboardTestSupport.hpp"

#include <QDir>
#include <QTemporaryDir>
#include <sqlite3.h>

namespace qm::clipboardtest {

void runForeignSql(const QString& databasePath, const char* sql)
{
    sqlite3* handle = nullptr;
    ASSERT_EQ(sqlite3_open_v2(databasePath.toUtf8().constData(), &handle, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr), SQLITE_OK);
    char* error = nullptr;
    const int rc = sqlite3_exec(handle, sql, nullptr, nullptr, &error);
    EXPECT_EQ(rc, SQLITE_OK) << (error ? error : "");
    sqlite3_free(error);
    sqlite3_close_v2(handle);
}

namespace {

// Every test binary here touches files only below one temporary folder.
class TemporaryHome : public ::testing::Environment {
public:
    void SetUp() override
    {
        ASSERT_TRUE(root_.isValid());
        for (const char* name : {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "TMPDIR"}) {
            const QString dir = root_.path() + u'/' + QString::fromLatin1(name).toLower();
            ASSERT_TRUE(QDir().mkpath(dir));
            qputenv(name, QFile::encodeName(dir));
        }
    }

private:
    QTemporaryDir root_;
};

const auto* const kTemporaryHome = ::testing::AddGlobalTestEnvironment(new TemporaryHome);

} // namespace
} // namespace qm::clipboardtest
