/*
 * Pins the brand constants and the default data folder, so that a change to either shows up as a
 * failing test.
 */
#include "core/Brand/AppBrand.hpp"
#include "support/TempDataHome.hpp"

#include <QDir>
#include <QFileInfo>
#include <gtest/gtest.h>

using namespace qm;

TEST(AppBrand, Constants)
{
    EXPECT_EQ(AppBrand::codename, "Quillmoor");
    EXPECT_EQ(AppBrand::displayName, "Quillmoor");
    EXPECT_EQ(AppBrand::supportFolderName, "Quillmoor");
    EXPECT_EQ(AppBrand::backupFileExtension, ".quillmoor-backup.json");
    EXPECT_EQ(AppBrand::clipboardDatabaseFilename, "clipboard.sqlite3");
    // The address, publisher and e-mail are checked for form, not for their exact values.
    EXPECT_TRUE(AppBrand::websiteURL().isValid());
    EXPECT_FALSE(AppBrand::publisherName.isEmpty());
    EXPECT_TRUE(AppBrand::supportEmail.contains('@'));
}

TEST(AppBrand, ApplicationFolderFollowsXdgDataHomeAndIsNeverCreated)
{
    // Set up before the folder is asked for, because the path is derived from XDG_DATA_HOME.
    test::TempDataHome home;
    ASSERT_TRUE(home.isValid());
    const QString folder = AppBrand::defaultApplicationSupportURL();
    EXPECT_EQ(folder, QDir(home.dataHome()).filePath("Quillmoor") + "/");
    EXPECT_EQ(AppBrand::defaultApplicationSupportURL(), folder);
    // Asking for the path twice has left nothing on disk.
    EXPECT_FALSE(QFileInfo::exists(folder));
}
