#include "app/App/ClipboardHistoryNotice.hpp"
#include "app/App/StorageProblemNotice.hpp"
#include "core/I18n/LocalizationManager.hpp"
#include "tests/app/shell/ShownInToast.hpp"

#include <gtest/gtest.h>

using namespace qm;

using test::shownInToast;

// The toast names the file set aside, in the words every file set aside gets, and shows its
// whole text, however deep the data folder lies; a history that opened needs no word.
TEST(ClipboardHistoryNotice, NamesTheFileSetAsideAndFitsTheToast)
{
    const LocalizationManager english(AppLanguage::en);
    const QString deep = QStringLiteral("/home/someone-with-a-long-name/.local/share/profiles/work/Quillmoor/"
                                        "clipboard.sqlite3.corrupt");
    const auto setAside = clipboardHistoryNotice(ClipboardDB::Opening{nullptr, deep});
    ASSERT_TRUE(setAside);
    EXPECT_EQ(*setAside, StorageProblem::setAside("clipboard.sqlite3", "clipboard.sqlite3.corrupt"));
    const QString setAsideText = storageProblemNotice(english, *setAside);
    EXPECT_EQ(setAsideText, "clipboard.sqlite3 could not be used; it is kept as clipboard.sqlite3.corrupt");
    EXPECT_EQ(shownInToast(setAsideText), setAsideText);
    // Beside an earlier copy.
    EXPECT_EQ(
        clipboardHistoryNotice(ClipboardDB::Opening{nullptr, QStringLiteral("/home/a/clipboard.sqlite3.2.corrupt")}),
        StorageProblem::setAside("clipboard.sqlite3", "clipboard.sqlite3.2.corrupt"));

    const auto off = clipboardHistoryNotice(
        ClipboardDBError::fileSystemFailed(QStringLiteral("/home/someone/.local/share/Quillmoor: Permission denied")));
    ASSERT_TRUE(off);
    const QString offText = storageProblemNotice(english, *off);
    EXPECT_FALSE(offText.contains(u'/'));
    EXPECT_EQ(shownInToast(offText), offText);

    EXPECT_FALSE(clipboardHistoryNotice(ClipboardDB::Opening{nullptr, std::nullopt}));
}
