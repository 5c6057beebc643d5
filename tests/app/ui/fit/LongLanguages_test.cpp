// Every settings page, sheet and panel, shown at its real size in the languages with the
// longest words and lines: nothing runs past its window and no text is cut or elided.

#include "app/App/QuillmoorAppDelegate.hpp"
#include "app/Modules/MicroUtilities/MicroUtilitiesModuleRuntime.hpp"
#include "app/Modules/MicroUtilities/MicroUtilitiesStore.hpp"
#include "app/Modules/QuickLink/QuickLinkSettingsView.hpp"
#include "app/Modules/Screenshot/AnnotationCanvasWindowController.hpp"
#include "app/Modules/Screenshot/ScreenshotModuleRuntime.hpp"
#include "app/Modules/Snippets/SnippetEditorSheet.hpp"
#include "app/Modules/Snippets/SnippetsSettingsView.hpp"
#include "app/Modules/Tessel/TesselSettingsView.hpp"
#include "app/Modules/Workspaces/WorkspacesSettingsView.hpp"
#include "app/coordinator/CoordinatorHarness.hpp"
#include "app/ui/fit/WidgetFit.hpp"
#include "core/I18n/LocalizationManager.hpp"
#include "core/Storage/ClipboardDB.hpp"
#include "support/LinkAndWorkspaceRecords.hpp"
#include "support/WaitUntil.hpp"

#include <QApplication>
#include <QDir>
#include <QTest>
#include <gtest/gtest.h>

using namespace qm;
using namespace qm::test;

namespace {

// A first run done, every module on, permissions given, in one language.
struct Desk {
    explicit Desk(AppLanguage language)
    {
        h.prepare = [](CoordinatorHarness& harness) {
            harness.screens->setScreens(
                {ScreenInfo{QStringLiteral("S"), QRectF(0, 0, 1280, 800), QRectF(0, 0, 1280, 760)}});
            harness.probe->setAccessibility(PermissionStatus{true, {}});
            harness.probe->setScreenRecording(PermissionStatus{true, {}});
        };
        h.writeSettings([&](AppSettings& settings) {
            settings.language = language;
            settings.enabledModules = {allModuleIDs.begin(), allModuleIDs.end()};
        });
        (void)h.seed.saveWorkspaces({makeProfile(QStringLiteral("Studio"), {QStringLiteral("firefox")})});
        coordinator = &h.make();
        coordinator->completeOnboarding();
        // A history whose newest copy is pinned, so the panel shows "Unpin".
        if (auto history = ClipboardDB::open(std::nullopt, true); history.ok()) {
            ClipboardDB::NewItem item;
            item.text = QStringLiteral("ssh deploy@build-01.internal");
            item.createdAt = QDateTime::currentDateTimeUtc();
            item.isPinned = true;
            (void)history.value()->insert(item);
            coordinator->attachClipboardDatabase(std::move(history.value()));
        }
        delegate = std::make_unique<QuillmoorAppDelegate>(*coordinator);
        delegate->applicationDidFinishLaunching();
    }
    ~Desk()
    {
        editor.reset();
        delegate->applicationWillTerminate();
        delegate.reset();
    }

    template <typename Runtime> Runtime& runtime(ModuleID id) const
    {
        return dynamic_cast<Runtime&>(coordinator->runtime(id));
    }

    template <typename View> View* settingsView() const
    {
        return delegate->settingsWindow() ? delegate->settingsWindow()->findChild<View*>() : nullptr;
    }

    CoordinatorHarness h;
    AppCoordinator* coordinator = nullptr;
    std::unique_ptr<QuillmoorAppDelegate> delegate;
    std::unique_ptr<AnnotationCanvasWindowController> editor;
};

struct Surface {
    const char* name;
    std::function<void(Desk&)> open;
};

Surface page(const char* name, SettingsDestination destination)
{
    return {name, [destination](Desk& desk) { desk.coordinator->openSettings(destination); }};
}

Surface modulePage(ModuleID id) { return page(nullptr, SettingsDestination::module(id)); }

Surface primaryAction(const char* name, ModuleID id)
{
    return {name, [id](Desk& desk) { desk.coordinator->runtime(id).triggerPrimaryAction(); }};
}

Surface studio(const char* name, UtilityStudioTab tab)
{
    return {name, [tab](Desk& desk) {
                auto& utilities = desk.runtime<MicroUtilitiesModuleRuntime>(ModuleID::utilities);
                utilities.store().setSampledColor(SampledColorRecord(QUuid::createUuid(), 0.78, 0.66, 0.49, 1,
                                                                     QDateTime::currentDateTimeUtc()));
                utilities.openStudio(tab);
            }};
}

// On a module's page, then something of the page's own.
template <typename View> Surface onPage(const char* name, ModuleID id, std::function<void(View&)> act)
{
    return {name, [id, act](Desk& desk) {
                desk.coordinator->openSettings(SettingsDestination::module(id));
                if (View* view = desk.settingsView<View>())
                    act(*view);
            }};
}

const std::vector<Surface>& surfaces()
{
    static const std::vector<Surface> all = [] {
        std::vector<Surface> list = {
            page("overview", SettingsDestination::overview()),
            page("general", SettingsDestination::general()),
            page("permissions", SettingsDestination::permissions()),
        };
        for (ModuleID id : allModuleIDs)
            list.push_back(modulePage(id));
        list.push_back(onPage<SnippetsSettingsView>("snippetEditor", ModuleID::snippets, [](SnippetsSettingsView& v) {
            v.openEditor(SnippetsSettingsView::newSnippet(), true);
        }));
        list.push_back(onPage<QuickLinkSettingsView>("quickLinkEditor", ModuleID::quicklink,
                                                     [](QuickLinkSettingsView& v) { v.addLink(); }));
        list.push_back(onPage<WorkspacesSettingsView>("workspaceEditor", ModuleID::workspaces,
                                                      [](WorkspacesSettingsView& v) { v.newProfile(QStringLiteral("Studio")); }));
        list.push_back(onPage<WorkspacesSettingsView>("workspaceEditorWithApps", ModuleID::workspaces,
                                                      [](WorkspacesSettingsView& v) {
                                                          v.edit(makeProfile(QStringLiteral("Studio"),
                                                                             {QStringLiteral("firefox")},
                                                                             {QStringLiteral("https://example.com")}));
                                                      }));
        list.push_back(onPage<TesselSettingsView>("tesselAddPreset", ModuleID::tessel,
                                                  [](TesselSettingsView& v) { v.openAddPreset(); }));
        list.push_back({"controlCentre", [](Desk& desk) { desk.delegate->toggleControlCenterPopover(); }});
        list.push_back({"commandPalette", [](Desk& desk) { desk.delegate->toggleCommandPalette(); }});
        list.push_back({"onboarding", [](Desk& desk) { desk.coordinator->openOnboarding(); }});
        list.push_back(primaryAction("clipboardPanel", ModuleID::clipboard));
        list.push_back(primaryAction("scratchpad", ModuleID::quicknotes));
        list.push_back(primaryAction("fileShelf", ModuleID::fileshelf));
        list.push_back(primaryAction("snippetPicker", ModuleID::snippets));
        list.push_back(primaryAction("workspaceLauncher", ModuleID::workspaces));
        list.push_back(studio("studioCalculator", UtilityStudioTab::calculator));
        list.push_back(studio("studioCurrency", UtilityStudioTab::currency));
        list.push_back(studio("studioWorldClock", UtilityStudioTab::worldClock));
        list.push_back(studio("studioColours", UtilityStudioTab::eyedropper));
        list.push_back({"annotationEditor", [](Desk& desk) {
                            auto& capture = desk.runtime<ScreenshotModuleRuntime>(ModuleID::screenshot);
                            QImage still(320, 200, QImage::Format_ARGB32_Premultiplied);
                            still.fill(Qt::white);
                            desk.editor = std::make_unique<AnnotationCanvasWindowController>(
                                still, QSizeF(320, 200), *desk.coordinator, capture.ocrService(), capture.pinManager(),
                                [] {});
                            desk.editor->show();
                        }});
        return list;
    }();
    return all;
}

QString surfaceName(std::size_t index)
{
    const Surface& surface = surfaces()[index];
    if (surface.name != nullptr)
        return QString::fromLatin1(surface.name);
    // Module pages are named after their module.
    std::size_t module = index - 3;
    return QStringLiteral("page_") + rawValue(allModuleIDs[module]);
}

class LongLanguages : public ::testing::TestWithParam<std::tuple<AppLanguage, std::size_t>> { };

QList<QWidget*> shownWindows()
{
    QList<QWidget*> shown;
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window->isVisible())
            shown << window;
    return shown;
}

TEST_P(LongLanguages, EverythingFitsItsWindow)
{
    const auto [language, index] = GetParam();
    Desk desk(language);
    surfaces()[index].open(desk);
    const QList<QWidget*> windows = shownWindows();
    ASSERT_FALSE(windows.isEmpty()) << "nothing was shown";
    for (QWidget* window : windows)
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    // A page may build its rows on the next turn of the event loop: what counts is how it
    // settles.
    QStringList found;
    waitUntil(
        [&] {
            found.clear();
            for (QWidget* window : shownWindows())
                for (const QString& misfit : misfits(*window))
                    found << window->objectName() + QStringLiteral(": ") + misfit;
            return found.isEmpty();
        },
        3000);
    EXPECT_TRUE(found.isEmpty()) << found.join(QLatin1Char('\n')).toStdString();
    // For a look at them: QM_FIT_SCREENSHOTS=<folder>.
    if (const QString shots = qEnvironmentVariable("QM_FIT_SCREENSHOTS"); !shots.isEmpty()) {
        int shown = 0;
        for (QWidget* window : shownWindows())
            window->grab().save(QDir(shots).filePath(
                QStringLiteral("%1-%2-%3.png").arg(surfaceName(index), rawValue(language)).arg(++shown)));
    }
}

INSTANTIATE_TEST_SUITE_P(Shown, LongLanguages,
                         ::testing::Combine(::testing::Values(AppLanguage::de, AppLanguage::ru, AppLanguage::vi, AppLanguage::ar),
                                            ::testing::Range<std::size_t>(0, surfaces().size())),
                         [](const auto& info) {
                             return (surfaceName(std::get<1>(info.param)) + QLatin1Char('_')
                                     + rawValue(std::get<0>(info.param)))
                                 .toStdString();
                         });

} // namespace
