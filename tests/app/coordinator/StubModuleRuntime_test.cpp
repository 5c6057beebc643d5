#include "CoordinatorHarness.hpp"

#include "app/App/StubModuleRuntime.hpp"
#include "app/App/StubModuleSettingsView.hpp"
#include "core/Modules/ModuleCatalog.hpp"

#include <QPushButton>
#include <gtest/gtest.h>

using namespace qm;
using qm::test::CoordinatorHarness;

namespace {

class StubRuntimeTest : public ::testing::Test {
protected:
    // Declared before the coordinator reference because members are initialised in order and
    // make() runs on this object.
    CoordinatorHarness h;
    // Every module stood in for by a stub, also those with a runtime of their own.
    AppCoordinator& c = h.make([](ModuleID, ModuleContext&) { return std::unique_ptr<ModuleRuntimeProtocol>(); });
    // The cast to a reference throws std::bad_cast if the runtime is not a stub, so a wrong
    // factory fails the test at once.
    StubModuleRuntime& stub(ModuleID id) { return dynamic_cast<StubModuleRuntime&>(c.runtime(id)); }
    const SoftWarningToastManager& toast() { return c.toastManager(); }
};

TEST_F(StubRuntimeTest, AnEmptyQueryGivesExactlyOneRowDescribingTheModule)
{
    for (ModuleID id : allModuleIDs) {
        const ModuleDescriptor& entry = ModuleCatalog::descriptor(id);
        // Both count as empty: the second has only spaces, a newline and a tab, and nothing is
        // left of it after trimming.
        for (const QString& query : {QString(), QStringLiteral("  \n\t ")}) {
            const auto rows = stub(id).commandPaletteItems(query);
            ASSERT_EQ(rows.size(), 1);
            const CommandPaletteItem& row = rows[0];
            EXPECT_EQ(row.id, "module.action." + rawValue(id));
            EXPECT_EQ(row.title, c.localization().string(entry.titleKey));
            EXPECT_EQ(row.subtitle, std::optional(c.localization().string(entry.subtitleKey)));
            EXPECT_EQ(row.sfSymbol, entry.sfSymbol);
            EXPECT_EQ(row.moduleID, id);
            EXPECT_EQ(row.badge, std::optional(entry.defaultShortcutDisplay));
            EXPECT_EQ(row.keywords, (QStringList{rawValue(id), rawValue(entry.category)}));
        }
    }
}

TEST_F(StubRuntimeTest, TheQueryIsTrimmedAndMatchedWithoutCaseAgainstTitleSubtitleAndIdentifier)
{
    struct Case {
        ModuleID module;
        QString query;
        bool listed;
    };
    const Case cases[] = {
        {ModuleID::clipboard, QStringLiteral("  CLIPBOARD  "), true}, // through the identifier
        {ModuleID::tessel, QStringLiteral("tessel"), true},
        {ModuleID::keepawake, QStringLiteral("keepawake"), true},
        {ModuleID::alttab, QStringLiteral("zzz-nothing"), false},
        {ModuleID::tessel, QStringLiteral("windowAndWorkspace"), false}, // the category is only a keyword
    };
    for (const Case& test : cases)
        EXPECT_EQ(stub(test.module).commandPaletteItems(test.query).size(), test.listed ? 1 : 0)
            << test.query.toStdString();

    // The subtitle is searched too: a word of it finds the module.
    const QString subtitle = c.localization().string(ModuleCatalog::descriptor(ModuleID::clipboard).subtitleKey);
    // The last word in upper case, so that this match also depends on ignoring case.
    const QString word = subtitle.split(u' ').constLast().toUpper();
    EXPECT_EQ(stub(ModuleID::clipboard).commandPaletteItems(word).size(), 1);
}

TEST_F(StubRuntimeTest, StartAndStopOnlyFlipTheRunningFlag)
{
    StubModuleRuntime& s = stub(ModuleID::workspaces);
    s.start();
    // Starting or stopping twice in a row must leave the same state as doing it once.
    s.start();
    EXPECT_TRUE(s.isRunning());
    s.stop();
    s.stop();
    EXPECT_FALSE(s.isRunning());
    EXPECT_FALSE(toast().currentMessage());
    EXPECT_TRUE(c.hotkeyManager().registeredShortcuts().empty());
    EXPECT_FALSE(s.controlCenterState());
}

TEST_F(StubRuntimeTest, ThePrimaryActionAndThePaletteRowShowTheModulesToast)
{
    StubModuleRuntime& s = stub(ModuleID::quicknotes);
    s.triggerPrimaryAction();
    EXPECT_EQ(toast().currentMessage(), std::optional(c.localization().string("module.quicknotes.title")));
    EXPECT_EQ(toast().currentSymbol(), ModuleCatalog::descriptor(ModuleID::quicknotes).sfSymbol);
    EXPECT_FALSE(toast().isWarning());

    // Clears the first toast, so the message read next comes from the row's action.
    c.toastManager().dismiss();
    const auto rows = stub(ModuleID::recorder).commandPaletteItems({});
    rows[0].action();
    EXPECT_EQ(toast().currentMessage(), std::optional(c.localization().string("module.recorder.title")));
}

TEST_F(StubRuntimeTest, ARowOutlivingItsStubDoesNothing)
{
    // Built by hand because the coordinator keeps its own stubs; this one can be destroyed while
    // the coordinator and its toasts live on.
    auto orphan = std::make_unique<StubModuleRuntime>(ModuleID::fileshelf, c);
    const auto rows = orphan->commandPaletteItems({});
    ASSERT_EQ(rows.size(), 1);
    // The copied callable outlives the stub, so it has to notice that its owner is gone before
    // touching it.
    const auto action = rows[0].action;
    orphan.reset();
    action();
    EXPECT_FALSE(toast().currentMessage());
}

TEST_F(StubRuntimeTest, TheSettingsPageRunsTheModulesActionThroughTheCoordinator)
{
    std::unique_ptr<QWidget> page = stub(ModuleID::utilities).makeSettingsView();
    auto* view = dynamic_cast<StubModuleSettingsView*>(page.get());
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->moduleID(), ModuleID::utilities);
    EXPECT_EQ(view->runButton()->text(), "Run");
    view->runButton()->click();
    EXPECT_EQ(toast().currentMessage(), std::optional(c.localization().string("module.utilities.title")));

    // The open page is retranslated in place, and before setLanguage returns: no event loop runs
    // between the call and the check.
    c.setLanguage(AppLanguage::de);
    EXPECT_EQ(view->runButton()->text(), "Ausführen");
}

} // namespace
