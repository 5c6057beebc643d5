#include "app/App/ClipboardHistoryNotice.hpp"
#include "app/App/SoftWarningToastManager.hpp"
#include "app/App/SoftWarningToastPill.hpp"
#include "core/I18n/LocalizationManager.hpp"

#include <QFontMetricsF>
#include <gtest/gtest.h>

using namespace qm;

namespace {

// What the toast shows of a message, in the pill it gets for it.
QString shownInToast(const QString& message)
{
    const double width =
        SoftWarningToastManager::pillWidth(QFontMetricsF(SoftWarningToastPill::textFont()).horizontalAdvance(message));
    return SoftWarningToastPill(message, QStringLiteral("exclamationmark.triangle"), true)
        .displayedLines(static_cast<int>(width))
        .join(u' ');
}

} // namespace

// The toast names the file set aside and shows its whole text, however deep the data
// folder lies; a history that opened needs no word.
TEST(ClipboardHistoryNotice, NamesTheFileSetAsideAndFitsTheToast)
{
    const QString deep = QStringLiteral("/home/someone-with-a-long-name/.local/share/profiles/work/Quillmoor/"
                                        "clipboard.sqlite3.corrupt");
    for (AppLanguage language : {AppLanguage::en, AppLanguage::de, AppLanguage::ar}) {
        SCOPED_TRACE(rawValue(language).toStdString());
        const LocalizationManager texts(language);
        const auto setAside = clipboardHistoryNotice(ClipboardDB::Opening{nullptr, deep}, texts);
        ASSERT_TRUE(setAside);
        EXPECT_TRUE(setAside->contains(QStringLiteral("clipboard.sqlite3.corrupt")));
        EXPECT_FALSE(setAside->contains(u'/'));
        EXPECT_EQ(shownInToast(*setAside), *setAside);

        const auto off = clipboardHistoryNotice(ClipboardDBError::fileSystemFailed(QStringLiteral(
                                                    "/home/someone/.local/share/Quillmoor: Permission denied")),
                                                texts);
        ASSERT_TRUE(off);
        EXPECT_FALSE(off->contains(u'/'));
        EXPECT_EQ(shownInToast(*off), *off);

        EXPECT_FALSE(clipboardHistoryNotice(ClipboardDB::Opening{nullptr, std::nullopt}, texts));
    }
}
