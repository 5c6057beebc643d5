// Text recognition while every core is busy (a build, say): ten recognitions in a row of
// a two-line 800 × 200 region through the module's recognition service, as the hot key's
// flow runs them, with one spinning thread per core for the whole run. The first loads
// Tesseract and its language data (shown for information); each later one has a budget
// of 1 s. Offscreen on the in-memory desktop.

#include "app/Modules/Screenshot/ScreenshotModuleRuntime.hpp"
#include "app/Modules/Screenshot/VisionOCRService.hpp"
#include "bench/BenchCoordinator.hpp"
#include "bench/BenchFigures.hpp"
#include "bench/ScreenText.hpp"
#include "bench/WidgetBenchMain.hpp"

#include <QCoreApplication>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <thread>
#include <vector>

using namespace qm;

namespace {

constexpr int recognitions = 10;
constexpr double laterBudgetMs = 1000;

// One thread per core doing nothing but arithmetic until the run is over.
class BusyCores {
public:
    BusyCores()
    {
        const unsigned cores = std::max(1U, std::thread::hardware_concurrency());
        for (unsigned i = 0; i < cores; ++i)
            spinners_.emplace_back([this] {
                volatile unsigned long long sink = 0;
                while (!stop_.load(std::memory_order_relaxed))
                    sink = sink * 6364136223846793005ULL + 1;
            });
    }
    ~BusyCores()
    {
        stop_ = true;
        for (std::thread& spinner : spinners_)
            spinner.join();
    }
    std::size_t count() const { return spinners_.size(); }

private:
    std::atomic<bool> stop_{false};
    std::vector<std::thread> spinners_;
};

std::vector<double> firstMs;
std::vector<double> laterMs;
bool allRead = true;
std::size_t busyThreads = 0;

void BM_RecognitionsInARowWithEveryCoreBusy(benchmark::State& state)
{
    const QStringList lines{QStringLiteral("Quarterly report: revenue 4,210 up 12%"),
                            QStringLiteral("Meeting moved to Friday at 10:30")};
    const QImage image = bench::renderedScreenText(lines, QStringLiteral("DejaVu Sans"), 22, {800, 200}, false);
    bench::BenchCoordinator bench;
    VisionOCRService& service = bench.runtime<ScreenshotModuleRuntime>(ModuleID::screenshot).ocrService();
    const BusyCores busy;
    busyThreads = busy.count();
    for (auto _ : state) {
        for (int i = 0; i < recognitions; ++i) {
            bool done = false;
            bool found = false;
            const auto start = std::chrono::steady_clock::now();
            service.recognizeAndPresent(image, [&](bool shown) {
                found = shown;
                done = true;
            });
            while (!done)
                QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
            const double ms =
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
            (i == 0 ? firstMs : laterMs).push_back(ms);
            allRead = allRead && found;
        }
    }
    service.dismissPopover();
}
BENCHMARK(BM_RecognitionsInARowWithEveryCoreBusy)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return bench::runWidgetBenchmarks(argc, argv, [] {
        const double slowest = laterMs.empty() ? 0 : *std::max_element(laterMs.begin(), laterMs.end());
        const bool within = !laterMs.empty() && slowest <= laterBudgetMs && allRead;
        std::printf("busy threads: %zu (one per core)\n", busyThreads);
        std::printf("first recognition, Tesseract loaded (information): %.0f ms\n", firstMs.empty() ? 0 : firstMs[0]);
        std::printf("recognitions 2 to %d with every core busy: budget: each <= %.0f ms, median: %.0f ms, "
                    "slowest: %.0f ms, text found every time: %s %s\n",
                    recognitions, laterBudgetMs, bench::median(laterMs), slowest, allRead ? "yes" : "NO",
                    within ? "(within budget)" : "(OVER BUDGET)");
        return within ? 0 : 2;
    });
}
