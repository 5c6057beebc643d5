// The quick-link launcher over its file at the size limit, each link in a category of its
// own (links imported one folder per category), on the private test desktop with the real
// X11 services, as a user meets it:
//   - opened: from the action of its tile or palette row until its panel is mapped,
//     exposed and painted (budget 100 ms)
//   - a key: from a key typed into its filter (XTest) until the filtered list and the count
//     are painted; letters that narrow the list, then BackSpaces that widen it to every
//     link again (budget 50 ms)
// Each figure ends as one line: its median against its budget.

#include "app/App/AppCoordinator.hpp"
#include "app/App/FloatingPanelController.hpp"
#include "app/Modules/QuickLink/QuickLinkModuleRuntime.hpp"
#include "app/Modules/QuickLink/QuickLinkStore.hpp"
#include "bench/BenchFigures.hpp"
#include "bench/DesktopProgram.hpp"
#include "bench/FullStore.hpp"
#include "bench/ListItems.hpp"
#include "bench/PanelBench.hpp"
#include "tests/support/FileStates.hpp"
#include "tests/support/ProgramDependencies.hpp"

#include <QApplication>
#include <cstdio>
#include <string>

// Xlib last: its macros clash with Qt names.
#include "bench/UserInput.hpp"

namespace {

using namespace qm;

constexpr int openings = 15;
constexpr int rounds = 4;

// A link as an import of bookmarks makes it: the folder it was in is its category.
QuickLinkItem foldered(int i)
{
    QuickLinkItem item = bench::link(i);
    item.category = QStringLiteral("Folder %1").arg(i);
    return item;
}

struct Launcher {
    AppCoordinator& coordinator;
    QuickLinkModuleRuntime& runtime;

    FloatingPanelController& panel() const { return runtime.launcherController(); }
    bool open() const
    {
        runtime.triggerPrimaryAction();
        return panel().panel() && bench::waitUntilShown(*panel().panel());
    }
    void close() const
    {
        panel().dismiss();
        bench::runEventsUntil([&] { return !panel().isVisible() && !panel().isDismissing(); });
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
};

bool timeOpenings(const Launcher& launcher, const std::string& links)
{
    for (int i = 0; i < openings; ++i) {
        bool shown = false;
        bench::record("launcher opened to painted, " + links, bench::openBudgetMs, [&] { shown = launcher.open(); });
        launcher.close();
        if (!shown)
            return false;
    }
    return true;
}

bool timeKeys(const Launcher& launcher, const std::string& links)
{
    bench::UserInput input;
    if (!input.isOpen() || !launcher.open())
        return false;
    QuickLinkStore& store = launcher.runtime.store();
    const KeySym narrowing[] = {XK_l, XK_i, XK_n, XK_k, XK_space, XK_1, XK_2};
    bool answered = true;
    for (int round = 0; round < rounds && answered; ++round) {
        for (KeySym key : narrowing) {
            const qsizetype typed = store.searchQuery().size();
            bench::record("launcher key to painted, " + links, bench::keyBudgetMs, [&] {
                input.type(key);
                answered = answered && bench::runEventsUntil([&] { return store.searchQuery().size() > typed; });
                launcher.panel().panel()->repaint();
            });
        }
        while (answered && !store.searchQuery().isEmpty()) {
            const qsizetype typed = store.searchQuery().size();
            bench::record("launcher key to painted, " + links, bench::keyBudgetMs, [&] {
                input.type(XK_BackSpace);
                answered = bench::runEventsUntil([&] { return store.searchQuery().size() < typed; });
                launcher.panel().panel()->repaint();
            });
        }
    }
    launcher.close();
    return answered;
}

} // namespace

int main(int argc, char** argv)
{
    const bench::DesktopProgram program(argc, argv, __FILE__);
    const QString base = program.dataFolder();
    PortableStorage seed(base);
    const QList<QuickLinkItem> links = bench::fullestList<QuickLinkItem>(seed, PortableStorage::quickLinksFilename,
                                                                         &foldered, QuickLinkItem::leastFileBytes);
    // Long settled, as a user's file is: an opening reads it only if it changed.
    if (seed.saveQuickLinks(links) || !test::lastWrittenAnHourAgo(seed.filePath(PortableStorage::quickLinksFilename))) {
        std::fprintf(stderr, "the links file does not take its links\n");
        return 1;
    }
    const std::string count = bench::countText(links.size()) + " links in as many categories";

    bool timed = false;
    {
        AppCoordinator coordinator(test::programDependencies(base));
        coordinator.setModuleEnabled(true, ModuleID::quicklink);
        auto& runtime = static_cast<QuickLinkModuleRuntime&>(coordinator.runtime(ModuleID::quicklink));
        const Launcher launcher{coordinator, runtime};
        timed = timeOpenings(launcher, count) && timeKeys(launcher, count);
    }
    if (!timed)
        std::fprintf(stderr, "the launcher did not open, or did not answer a key\n");
    const int over = bench::printMedians();
    return timed && over == 0 ? 0 : 2;
}
