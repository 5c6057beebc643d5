// The workspace editor sheet over one profile of 5,000 applications (every other one with
// a window layout), 5,000 addresses and 5,000 files, opened from its row in the settings
// window, on the private test desktop with the real X11 services, as a user meets it:
//   - opened: from the click on the row's edit button (XTest) until the sheet is mapped,
//     exposed and painted (budget 100 ms)
//   - an application removed: from the click on its remove button until the sheet is
//     painted without it (budget 50 ms)
//   - a layout picked: from the click on an application's layout menu until the menu is
//     painted, and from the click on a layout in it until the sheet is painted with it
//     (budget 50 ms each)
//   - memory: what the open sheet holds over the large profile beyond what it holds over
//     a profile of a screenful (8 of each) (budget 20 MB), and what this process holds
//     once the sheet is cancelled, beyond what it held before it opened (budget 2 MB)
// Each figure ends as one line: its median against its budget.

#include "app/App/AppCoordinator.hpp"
#include "app/App/SettingsDestination.hpp"
#include "app/Modules/Workspaces/WorkspaceEditorSheet.hpp"
#include "app/Modules/Workspaces/WorkspacesModuleRuntime.hpp"
#include "app/Modules/Workspaces/WorkspacesSettingsView.hpp"
#include "app/UI/DesignSystem/QuietButton.hpp"
#include "app/UI/SettingsWindowView.hpp"
#include "bench/BenchFigures.hpp"
#include "bench/DesktopProgram.hpp"
#include "bench/FullStore.hpp"
#include "bench/PanelBench.hpp"
#include "core/Storage/PortableStorage.hpp"
#include "platform/FreedMemory.hpp"
#include "tests/support/FileStates.hpp"
#include "tests/support/ProgramDependencies.hpp"

#include <QApplication>
#include <QElapsedTimer>
#include <QMenu>
#include <QScrollArea>
#include <cstdio>
#include <string>

// Xlib last: its macros clash with Qt names.
#include "bench/UserInput.hpp"

namespace {

using namespace qm;

constexpr int itemCount = 5'000;
constexpr int screenful = 8;
constexpr int openings = 10;
constexpr int edits = 15;
constexpr double keptBudgetMiB = 2;
constexpr double heldBudgetMiB = 20;

WorkspaceProfile profileOf(const QString& name, int count)
{
    WorkspaceProfile profile;
    profile.id = QUuid::createUuid();
    profile.name = name;
    profile.updatedAt = QDateTime::fromSecsSinceEpoch(1'700'000'000, Qt::UTC);
    for (int i = 0; i < count; ++i) {
        const QString app = QStringLiteral("org.example.Application%1").arg(i);
        profile.apps << app;
        profile.urls << QStringLiteral("https://example.org/projects/%1/board").arg(i);
        profile.files << QStringLiteral("/home/ada/Projects/Project %1/notes.md").arg(i);
        if (i % 2 == 0)
            profile.windowLayouts << WorkspaceWindowLayout{app, 0, 0, 0.5, 1, std::nullopt};
    }
    return profile;
}

// The settings window on the workspaces page, and what its first rows do.
class Page {
public:
    Page(AppCoordinator& coordinator) : window_(coordinator)
    {
        window_.resize(SettingsWindowView::openingSize);
        coordinator.setSelectedSettingsDestination(SettingsDestination::module(ModuleID::workspaces));
        window_.show();
        shown_ = bench::waitUntilShown(window_);
    }
    bool isShown() const { return shown_ && view(); }
    WorkspacesSettingsView* view() const { return window_.currentPage()->findChild<WorkspacesSettingsView*>(); }
    WorkspaceEditorSheet* sheet() const { return view()->editorSheet(); }

    // Profile `row`'s edit button clicked until the sheet shows; false when it did not.
    bool open(int row)
    {
        QAbstractButton* edit = view()->rowButton(row, QStringLiteral("slider.horizontal.3"));
        if (!edit)
            return false;
        input_.click(*edit);
        return bench::runEventsUntil([&] { return sheet() != nullptr; }) && bench::waitUntilShown(*sheet());
    }
    // Cancel clicked until the sheet is gone.
    bool cancel()
    {
        input_.click(*sheet()->cancelButton());
        const bool gone = bench::runEventsUntil([&] { return sheet() == nullptr; });
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return gone;
    }
    // The topmost button of the sheet's list on screen that `is` takes.
    template <typename Is> QAbstractButton* topmost(Is is) const
    {
        QWidget* viewport = sheet()->list()->viewport();
        QAbstractButton* top = nullptr;
        for (QAbstractButton* button : sheet()->list()->widget()->findChildren<QAbstractButton*>()) {
            const QPoint at = button->mapTo(viewport, QPoint(0, 0));
            if (!button->isVisible() || !is(*button) || !viewport->rect().contains(QRect(at, button->size())))
                continue;
            if (!top || at.y() < top->mapTo(viewport, QPoint(0, 0)).y())
                top = button;
        }
        return top;
    }
    bench::UserInput& input() { return input_; }

private:
    SettingsWindowView window_;
    bench::UserInput input_;
    bool shown_ = false;
};

bool isRemove(const QAbstractButton& button) { return button.accessibleName() == QStringLiteral("Remove"); }

// An application's layout menu: "No Window Tiling", a line and the twelve layouts.
bool isLayoutMenu(const QAbstractButton& button)
{
    const auto* menu = button.findChild<QMenu*>();
    return menu && menu->actions().size() == 2 + WorkspaceEditorSheet::layoutTemplates().size();
}

bool timeOpenings(Page& page, const std::string& items)
{
    for (int i = 0; i < openings; ++i) {
        bench::UserInput::pause();
        bool shown = false;
        bench::record("sheet opened to painted, " + items, bench::openBudgetMs, [&] { shown = page.open(0); });
        bench::UserInput::pause();
        if (!shown || !page.cancel())
            return false;
    }
    return true;
}

bool timeRemovals(Page& page, const std::string& items)
{
    if (!page.open(0))
        return false;
    bool answered = true;
    for (int i = 0; i < edits && answered; ++i) {
        bench::UserInput::pause();
        QAbstractButton* remove = page.topmost(isRemove);
        const qsizetype apps = page.sheet()->draft().apps.size();
        answered = remove != nullptr;
        bench::record("application removed to painted, " + items, bench::keyBudgetMs, [&] {
            page.input().click(*remove);
            answered = answered && bench::runEventsUntil([&] { return page.sheet()->draft().apps.size() < apps; });
            page.sheet()->repaint();
        });
    }
    bench::UserInput::pause();
    return page.cancel() && answered;
}

bool timeLayoutPicks(Page& page, const std::string& items)
{
    if (!page.open(0))
        return false;
    WorkspaceEditorSheet& sheet = *page.sheet();
    const QString key = sheet.applicationKey(sheet.draft().apps.first());
    bool answered = true;
    for (int i = 0; i < edits && answered; ++i) {
        bench::UserInput::pause();
        QAbstractButton* button = page.topmost(isLayoutMenu);
        auto* menu = button ? button->findChild<QMenu*>() : nullptr;
        if (!menu)
            return false;
        const bench::PaintWatch painted(*menu);
        bench::record("layout menu opened to painted, " + items, bench::keyBudgetMs, [&] {
            page.input().click(*button);
            answered = bench::runEventsUntil([&] { return painted.paints() > 0; });
        });
        // Left Half and Right Half in turn: each pick changes the layout.
        const double x = i % 2 == 0 ? 0.5 : 0;
        QAction* choice = menu->actions().value(i % 2 == 0 ? 4 : 3);
        answered = answered && choice;
        const QPoint at = menu->mapToGlobal(menu->actionGeometry(choice).center());
        bench::UserInput::pause();
        bench::record("layout picked to painted, " + items, bench::keyBudgetMs, [&] {
            page.input().click(at);
            answered = answered && bench::runEventsUntil([&] {
                           const auto& layouts = sheet.draft().windowLayouts;
                           return !layouts.isEmpty() && layouts.last().appBundleID == key && layouts.last().x == x;
                       });
            sheet.repaint();
        });
        bench::runEventsUntil([&] { return !menu->isVisible(); });
    }
    bench::UserInput::pause();
    return page.cancel() && answered;
}

// This process's resident memory with the sheet open on profile `row`, and once it is
// cancelled, above what it held before; each in MiB.
struct SheetMemory {
    double open = 0;
    double kept = 0;
};

std::optional<SheetMemory> sheetMemory(Page& page, int row)
{
    // What earlier openings left goes back to the system first.
    FreedMemory::returnNow();
    bench::UserInput::pause();
    const double before = bench::residentMiB();
    if (!page.open(row))
        return std::nullopt;
    SheetMemory memory{bench::residentMiB() - before, 0};
    bench::UserInput::pause();
    if (!page.cancel())
        return std::nullopt;
    // As long as the program gives itself to hand back what a closed view let go.
    QElapsedTimer settled;
    settled.start();
    bench::runEventsUntil([&] { return settled.elapsed() >= 1500; });
    memory.kept = bench::residentMiB() - before;
    return memory;
}

bool measureMemory(Page& page, const std::string& items)
{
    std::vector<double> large, small, kept;
    // A first opening over each loads what any opening loads (fonts, icons).
    for (int i = 0; i < 4; ++i) {
        const auto overLarge = sheetMemory(page, 0);
        const auto overScreenful = sheetMemory(page, 1);
        if (!overLarge || !overScreenful)
            return false;
        if (i == 0)
            continue;
        large.push_back(overLarge->open);
        small.push_back(overScreenful->open);
        kept.push_back(overLarge->kept);
    }
    const double beyond = bench::median(large) - bench::median(small);
    std::printf("sheet memory, %s: budget: held beyond a screenful's <= %.0f MiB, median: %.1f MiB %s (%.1f MiB held, "
                "%.1f MiB over a screenful)\n",
                items.c_str(), heldBudgetMiB, beyond, beyond <= heldBudgetMiB ? "(within budget)" : "(OVER BUDGET)",
                bench::median(large), bench::median(small));
    const double left = bench::median(kept);
    std::printf("sheet memory once cancelled, %s: budget: kept <= %.0f MiB, median: %.1f MiB %s\n", items.c_str(),
                keptBudgetMiB, left, left <= keptBudgetMiB ? "(within budget)" : "(OVER BUDGET)");
    return beyond <= heldBudgetMiB && left <= keptBudgetMiB;
}

} // namespace

int main(int argc, char** argv)
{
    const bench::DesktopProgram program(argc, argv, __FILE__);
    const QString base = program.dataFolder();
    PortableStorage seed(base);
    if (seed.saveWorkspaces(
            {profileOf(QStringLiteral("Everything"), itemCount), profileOf(QStringLiteral("A few"), screenful)})
        || !test::lastWrittenAnHourAgo(seed.filePath(PortableStorage::workspacesFilename))) {
        std::fprintf(stderr, "the workspaces file does not take the profiles\n");
        return 1;
    }
    const std::string items = bench::countText(itemCount) + " apps, URLs and files";

    bool timed = false;
    bool memoryWithin = false;
    {
        AppCoordinator coordinator(test::programDependencies(base));
        coordinator.setModuleEnabled(true, ModuleID::workspaces);
        Page page(coordinator);
        timed =
            page.isShown() && timeOpenings(page, items) && timeRemovals(page, items) && timeLayoutPicks(page, items);
        if (!timed)
            std::fprintf(stderr, "the sheet did not open, or did not answer an edit\n");
        memoryWithin = timed && measureMemory(page, items);
    }
    const int over = bench::printMedians();
    return timed && memoryWithin && over == 0 ? 0 : 2;
}
