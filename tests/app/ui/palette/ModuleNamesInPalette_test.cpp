// Typing a module's own name, as the control centre and the settings show it, finds every
// one of its commands in every language: "desktop utilities", the German
// "desktop-werkzeuge" and the Russian "утилиты рабочего стола" each find the utility
// studio's.
#include "app/Modules/FileShelf/FileShelfModuleRuntime.hpp"
#include "app/Modules/FileShelf/FileShelfStore.hpp"
#include "app/UI/CommandPalette/CommandPaletteRows.hpp"
#include "core/Modules/ModuleCatalog.hpp"
#include "support/FileContents.hpp"
#include "tests/app/coordinator/CoordinatorHarness.hpp"

#include <QUrl>
#include <gtest/gtest.h>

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

// The module's own commands: the rows it lists for an empty query whose title is the
// program's text, not the user's (a snippet, a link, a note page).
QStringList commandsOf(AppCoordinator& coordinator, ModuleID module)
{
    QStringList ids;
    for (const CommandPaletteItem& row : CommandPaletteRows::build(coordinator, QString())) {
        if (row.moduleID == module && !row.userTitle && row.id != CommandPaletteRows::settingsRowID)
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

    // In every language, the module's name finds each of its commands (the rows it lists
    // for an empty query whose title is the program's own text).
    void expectTheNameFindsEveryCommand(const char* state)
    {
        AppCoordinator& c = *h.coordinator;
        for (AppLanguage language : supportedLanguages()) {
            c.localization().setLanguage(language, false);
            for (ModuleID module : allModuleIDs) {
                const QString name = typedName(c, module);
                const QStringList found = rowsOf(c, module, name);
                for (const QString& id : commandsOf(c, module)) {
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
    expectTheNameFindsEveryCommand("at rest");
    // Awake, the toggle is "Turn Off Keep Awake".
    h.coordinator->runtime(ModuleID::keepawake).triggerPrimaryAction();
    expectTheNameFindsEveryCommand("kept awake");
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
