// Text recognition while every core is busy (a build, say): ten recognitions in a row of
// a two-line 800 × 200 region through the module's recognition service, as the hot key's
// flow runs them, with one spinning thread per core for the whole run. The first loads
// Tesseract and its language data (shown for information); each later one has a budget
// of 1 s. Also told: the CPU time each took outside the spinning threads (Tesseract's own
// threads, were there any, would add theirs) and the machine's load before the run, as a
// busy shared machine slows every figure. Offscreen on the in-memory desktop.

#include "app/Modules/Screenshot/ScreenshotModuleRuntime.hpp"
#include "app/Modules/Screenshot/VisionOCRService.hpp"
#include "bench/BenchCoordinator.hpp"
#include "bench/BenchFigures.hpp"
#include "bench/ScreenText.hpp"
#include "bench/WidgetBenchMain.hpp"

#include <QCoreApplication>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <thread>
#include <vector>

#include <pthread.h>
#include <time.h>

using namespace qm;

namespace {

constexpr int recognitions = 10;
constexpr double laterBudgetMs = 1000;

double cpuMs(clockid_t clock)
{
    timespec now{};
    clock_gettime(clock, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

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
    // The process's CPU time less the spinners': what the rest of it spent.
    double othersCpuMs() const
    {
        double spinning = 0;
        for (const std::thread& spinner : spinners_) {
            clockid_t clock{};
            pthread_getcpuclockid(const_cast<std::thread&>(spinner).native_handle(), &clock);
            spinning += cpuMs(clock);
        }
        return cpuMs(CLOCK_PROCESS_CPUTIME_ID) - spinning;
    }

private:
    std::atomic<bool> stop_{false};
    std::vector<std::thread> spinners_;
};

std::vector<double> firstMs;
std::vector<double> laterMs;
std::vector<double> laterCpuMs;
bool allRead = true;
std::size_t busyThreads = 0;
double loadBefore = 0;

void BM_RecognitionsInARowWithEveryCoreBusy(benchmark::State& state)
{
    const QStringList lines{QStringLiteral("Quarterly report: revenue 4,210 up 12%"),
                            QStringLiteral("Meeting moved to Friday at 10:30")};
    const QImage image = bench::renderedScreenText(lines, QStringLiteral("DejaVu Sans"), 22, {800, 200}, false);
    // Other work on the machine counts as much as ours: it is told beside the figures.
    getloadavg(&loadBefore, 1);
    bench::BenchCoordinator bench;
    VisionOCRService& service = bench.runtime<ScreenshotModuleRuntime>(ModuleID::screenshot).ocrService();
    const BusyCores busy;
    busyThreads = busy.count();
    for (auto _ : state) {
        for (int i = 0; i < recognitions; ++i) {
            bool done = false;
            bool found = false;
            const double cpuBefore = busy.othersCpuMs();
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
            if (i > 0)
                laterCpuMs.push_back(busy.othersCpuMs() - cpuBefore);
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
        std::printf("busy threads: %zu (one per core); the machine's load before them (1-minute average): %.1f\n",
                    busyThreads, loadBefore);
        std::printf("first recognition, Tesseract loaded (information): %.0f ms\n", firstMs.empty() ? 0 : firstMs[0]);
        std::printf("recognitions 2 to %d with every core busy: budget: each <= %.0f ms, median: %.0f ms, "
                    "slowest: %.0f ms, text found every time: %s %s\n",
                    recognitions, laterBudgetMs, bench::median(laterMs), slowest, allRead ? "yes" : "NO",
                    within ? "(within budget)" : "(OVER BUDGET)");
        std::printf("CPU time of each of them, every thread but the busy ones (information; Tesseract's own "
                    "threads would add theirs): median: %.0f ms\n",
                    bench::median(laterCpuMs));
        return within ? 0 : 2;
    });
}
