// Typing a module's own name, as the control centre and the settings show it, finds its
// commands in every language, as the English name finds them in English: the German
// "schnellnotizen" and the Russian "заметки" as "quick notes" does.
#include "app/Modules/FileShelf/FileShelfModuleRuntime.hpp"
#include "app/Modules/FileShelf/FileShelfStore.hpp"
#include "app/UI/CommandPalette/CommandPaletteRows.hpp"
#include "core/Modules/ModuleCatalog.hpp"
#include "support/FileContents.hpp"
#include "tests/app/coordinator/CoordinatorHarness.hpp"

#include <QUrl>
#include <gtest/gtest.h>

#include <map>

using namespace qm;
using namespace qm::test;

namespace {

// The ids of the palette rows of `module` for a query.
QStringList rowsOf(AppCoordinator& coordinator, ModuleID module, const QString& query)
{
    QStringList ids;
    for (const CommandPaletteItem& row : CommandPaletteRows::build(coordinator, query)) {
        if (row.moduleID == module)
            ids << row.id;
    }
    return ids;
}

// The module's name as the control centre shows it, typed in lower case.
QString typedName(AppCoordinator& coordinator, ModuleID module)
{
    return coordinator.localization().string(ModuleCatalog::descriptor(module).titleKey).toLower();
}

class ModuleNamesInPalette : public ::testing::Test {
protected:
    void SetUp() override
    {
        AppCoordinator& c = h.make();
        c.enableAllAvailableModules();
        c.startEnabledModules();
        // Something on the shelf, so that it lists every command it has.
        const QString staged = h.home.path(QStringLiteral("staged.txt"));
        writeFile(staged, "staged");
        auto* shelf = dynamic_cast<FileShelfModuleRuntime*>(&c.runtime(ModuleID::fileshelf));
        ASSERT_NE(shelf, nullptr);
        shelf->store().addFileURLs({QUrl::fromLocalFile(staged)});
        ASSERT_EQ(shelf->stagedItemCount(), 1);
    }

    // Every row the English name finds in English, the language's name finds in it.
    void expectEveryLanguageFindsWhatEnglishFinds(const char* state)
    {
        AppCoordinator& c = *h.coordinator;
        c.localization().setLanguage(AppLanguage::en, false);
        std::map<ModuleID, QStringList> english;
        for (ModuleID module : allModuleIDs)
            english[module] = rowsOf(c, module, typedName(c, module));
        ASSERT_TRUE(english[ModuleID::quicknotes].contains(QStringLiteral("quicknotes.open")));
        for (AppLanguage language : supportedLanguages()) {
            c.localization().setLanguage(language, false);
            for (ModuleID module : allModuleIDs) {
                const QString name = typedName(c, module);
                const QStringList found = rowsOf(c, module, name);
                for (const QString& id : english[module]) {
                    EXPECT_TRUE(found.contains(id)) << state << ", " << rawValue(language).toStdString() << ": \""
                                                    << name.toStdString() << "\" finds no " << id.toStdString();
                }
            }
        }
        c.localization().setLanguage(AppLanguage::en, false);
    }

    CoordinatorHarness h;
};

} // namespace

TEST_F(ModuleNamesInPalette, TheModulesNameFindsItsCommandsInEveryLanguage)
{
    expectEveryLanguageFindsWhatEnglishFinds("at rest");
    // Awake, the toggle is "Turn Off Keep Awake".
    h.coordinator->runtime(ModuleID::keepawake).triggerPrimaryAction();
    expectEveryLanguageFindsWhatEnglishFinds("kept awake");
}

TEST_F(ModuleNamesInPalette, PartOfTheNameFindsTheCommandToo)
{
    AppCoordinator& c = *h.coordinator;
    const struct {
        AppLanguage language;
        const char* typed;
        ModuleID module;
        const char* row;
    } cases[] = {
        {AppLanguage::en, "quick notes", ModuleID::quicknotes, "quicknotes.open"},
        {AppLanguage::de, "schnellnotizen", ModuleID::quicknotes, "quicknotes.open"},
        {AppLanguage::ru, "заметки", ModuleID::quicknotes, "quicknotes.open"},
        {AppLanguage::de, "zwischenablage-verlauf", ModuleID::clipboard, "clipboard.clear.unpinned"},
        {AppLanguage::ru, "буфера обмена", ModuleID::clipboard, "clipboard.open.history"},
        {AppLanguage::th, "ข้อความสำเร็จรูป", ModuleID::snippets, "snippets.picker.open"},
        {AppLanguage::es, "estante", ModuleID::fileshelf, "fileshelf.clear"},
    };
    for (const auto& t : cases) {
        c.localization().setLanguage(t.language, false);
        EXPECT_TRUE(rowsOf(c, t.module, QString::fromUtf8(t.typed)).contains(QString::fromLatin1(t.row)))
            << rawValue(t.language).toStdString() << " " << t.typed;
    }
}
