// Qt's own words (the file dialogs' columns, places and filters) follow the UI language
// wherever Qt has that language, and never turn the application's direction.
#include "app/App/QtTranslations.hpp"
#include "core/Engines/ShortcutText.hpp"
#include "core/I18n/LocalizationManager.hpp"
#include "support/QtPrinters.hpp"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeySequence>
#include <QSet>
#include <gtest/gtest.h>

namespace qm {
namespace {

QString allFiles() { return QCoreApplication::translate("QFileDialog", "All Files (*)"); }

TEST(QtTranslations, QtSpeaksEveryUiLanguageItHasAndFollowsItsChanges)
{
    // The languages Debian's qt6-translations-l10n has qtbase words for.
    const QSet<AppLanguage> qtHas = {AppLanguage::zhHant, AppLanguage::zhHans, AppLanguage::ja, AppLanguage::ko,
                                     AppLanguage::es,     AppLanguage::fr,     AppLanguage::de, AppLanguage::pt,
                                     AppLanguage::it,     AppLanguage::ru,     AppLanguage::ar, AppLanguage::tr,
                                     AppLanguage::nl,     AppLanguage::pl};
    LocalizationManager texts(AppLanguage::en);
    QtTranslations qt(texts);
    EXPECT_TRUE(qt.loadedFile().isEmpty());
    EXPECT_EQ(allFiles(), QStringLiteral("All Files (*)"));
    for (AppLanguage language : supportedLanguages()) {
        SCOPED_TRACE(rawValue(language).toStdString());
        texts.setLanguage(language, false);
        if (qtHas.contains(language)) {
            EXPECT_TRUE(qt.loadedFile().endsWith(QtTranslations::fileName(language))) << qt.loadedFile().toStdString();
            EXPECT_NE(allFiles(), QStringLiteral("All Files (*)"));
        } else {
            EXPECT_TRUE(qt.loadedFile().isEmpty()) << qt.loadedFile().toStdString();
            EXPECT_EQ(allFiles(), QStringLiteral("All Files (*)"));
        }
        // Each window sets its own direction from the UI language; Qt's Arabic does not
        // turn everything else right to left.
        EXPECT_EQ(QGuiApplication::layoutDirection(), Qt::LeftToRight);
    }
    texts.setLanguage(AppLanguage::de, false);
    EXPECT_EQ(allFiles(), QStringLiteral("Alle Dateien (*)"));
    EXPECT_EQ(QCoreApplication::translate("QFileSystemModel", "Date Modified"), QStringLiteral("Änderungsdatum"));
    texts.setLanguage(AppLanguage::ru, false);
    EXPECT_EQ(allFiles(), QStringLiteral("Все файлы (*)"));
    EXPECT_EQ(QtTranslations::fileName(AppLanguage::zhHant), QStringLiteral("qtbase_zh_TW.qm"));
    EXPECT_EQ(QtTranslations::fileName(AppLanguage::pt), QStringLiteral("qtbase_pt_BR.qm"));
}

// A shortcut Qt writes (in a text field's menu, beside a menu item) reads as every text of
// the program writes it, in every language: "Ctrl+Z", never "Strg+Z".
TEST(QtTranslations, QtsShortcutTextsReadAsTheProgramsInEveryLanguage)
{
    const std::pair<QKeyCombination, const char16_t*> shortcuts[] = {
        {Qt::CTRL | Qt::Key_Z, u"⌃Z"},
        {Qt::CTRL | Qt::SHIFT | Qt::Key_Z, u"⌃⇧Z"},
        {Qt::CTRL | Qt::ALT | Qt::Key_Left, u"⌃⌥←"},
        {Qt::CTRL | Qt::Key_Return, u"⌃↩"},
    };
    LocalizationManager texts(AppLanguage::en);
    QtTranslations qt(texts);
    for (AppLanguage language : supportedLanguages()) {
        SCOPED_TRACE(rawValue(language).toStdString());
        texts.setLanguage(language, false);
        for (const auto& [keys, stored] : shortcuts)
            EXPECT_EQ(QKeySequence(keys).toString(QKeySequence::NativeText), ShortcutText::forDisplay(stored));
    }
}

TEST(QtTranslations, GoneTheyLeaveQtInEnglish)
{
    LocalizationManager texts(AppLanguage::de);
    {
        QtTranslations qt(texts);
        ASSERT_NE(allFiles(), QStringLiteral("All Files (*)"));
    }
    EXPECT_EQ(allFiles(), QStringLiteral("All Files (*)"));
    // A folder without Qt's translations: Qt keeps its English.
    QtTranslations none(texts, QStringLiteral("/nonexistent"));
    EXPECT_TRUE(none.loadedFile().isEmpty());
    EXPECT_EQ(allFiles(), QStringLiteral("All Files (*)"));
}

} // namespace
} // namespace qm
