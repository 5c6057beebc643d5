// Text recognition while every core is busy (a build, say): ten recognitions in a row of
// a two-line 800 × 200 region through the module's recognition service, as the hot key's
// flow runs them, while a process of the bench's own, in a session of its own as a build
// in a terminal is, spins one thread per core for the whole run. The first recognition
// loads Tesseract and its language data (shown for information); each later one has a
// budget of 1 s. Also told: the CPU time each took (Tesseract's own threads, were there
// any, would add theirs) and the machine's load before the run, as a busy shared machine
// slows every figure. Offscreen on the in-memory desktop.

#include "app/Modules/Screenshot/ScreenshotModuleRuntime.hpp"
#include "app/Modules/Screenshot/VisionOCRService.hpp"
#include "bench/BenchCoordinator.hpp"
#include "bench/BenchFigures.hpp"
#include "bench/ScreenText.hpp"
#include "bench/WidgetBenchMain.hpp"

#include <QCoreApplication>
#include <QEventLoop>
#include <QProcess>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

#include <time.h>
#include <unistd.h>

using namespace qm;

namespace {

constexpr int recognitions = 10;
constexpr double laterBudgetMs = 1000;
constexpr const char* spinArgument = "--spin-every-core";

double processCpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

// The spinning process: one thread per core doing nothing but arithmetic, in a session of
// its own, until its standard input closes (the bench ends, or dies).
[[noreturn]] void spinEveryCore()
{
    ::setsid();
    const unsigned cores = std::max(1U, std::thread::hardware_concurrency());
    for (unsigned i = 0; i < cores; ++i)
        std::thread([] {
            volatile unsigned long long sink = 0;
            for (;;)
                sink = sink * 6364136223846793005ULL + 1;
        }).detach();
    std::printf("%u\n", cores);
    std::fflush(stdout);
    char ignored = 0;
    while (::read(STDIN_FILENO, &ignored, 1) > 0) { }
    std::_Exit(0);
}

// Every core kept busy by the spinning process while this lives.
class BusyCores {
public:
    BusyCores()
    {
        spinner_.start(QCoreApplication::applicationFilePath(), {QString::fromLatin1(spinArgument)});
        if (spinner_.waitForReadyRead(10000))
            threads_ = spinner_.readLine().trimmed().toUInt();
    }
    ~BusyCores()
    {
        spinner_.closeWriteChannel();
        if (!spinner_.waitForFinished(5000))
            spinner_.kill();
        spinner_.waitForFinished();
    }
    unsigned threads() const { return threads_; }

private:
    QProcess spinner_;
    unsigned threads_ = 0;
};

std::vector<double> firstMs;
std::vector<double> laterMs;
std::vector<double> laterCpuMs;
bool allRead = true;
unsigned busyThreads = 0;
double loadBefore = 0;

void BM_RecognitionsInARowWithEveryCoreBusy(benchmark::State& state)
{
    const QStringList lines{QStringLiteral("Quarterly report: revenue 4,210 up 12%"),
                            QStringLiteral("Meeting moved to Friday at 10:30")};
    const QImage image = bench::renderedScreenText(lines, QStringLiteral("DejaVu Sans"), 22, {800, 200}, false);
    getloadavg(&loadBefore, 1);
    bench::BenchCoordinator bench;
    VisionOCRService& service = bench.runtime<ScreenshotModuleRuntime>(ModuleID::screenshot).ocrService();
    const BusyCores busy;
    busyThreads = busy.threads();
    if (busyThreads == 0) {
        state.SkipWithError("the spinning process did not start");
        return;
    }
    for (auto _ : state) {
        for (int i = 0; i < recognitions; ++i) {
            bool done = false;
            bool found = false;
            // Sleeps until the result: a loop polling with a time limit would spin a core of
            // its own, counted in the CPU figure and taken from the recognition.
            QEventLoop waiting;
            const double cpuBefore = processCpuMs();
            const auto start = std::chrono::steady_clock::now();
            service.recognizeAndPresent(image, [&](bool shown) {
                found = shown;
                done = true;
                waiting.quit();
            });
            if (!done) // a quit before exec() would be lost
                waiting.exec();
            const double ms =
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
            (i == 0 ? firstMs : laterMs).push_back(ms);
            if (i > 0)
                laterCpuMs.push_back(processCpuMs() - cpuBefore);
            allRead = allRead && found;
        }
    }
    service.dismissPopover();
}
BENCHMARK(BM_RecognitionsInARowWithEveryCoreBusy)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    if (argc > 1 && std::strcmp(argv[1], spinArgument) == 0)
        spinEveryCore();
    return bench::runWidgetBenchmarks(argc, argv, [] {
        const double slowest = laterMs.empty() ? 0 : *std::max_element(laterMs.begin(), laterMs.end());
        const bool within = !laterMs.empty() && slowest <= laterBudgetMs && allRead;
        std::printf("busy threads: %u (one per core, another process); the machine's load before them "
                    "(1-minute average): %.1f\n",
                    busyThreads, loadBefore);
        std::printf("first recognition, Tesseract loaded (information): %.0f ms\n", firstMs.empty() ? 0 : firstMs[0]);
        std::printf("recognitions 2 to %d with every core busy: budget: each <= %.0f ms, median: %.0f ms, "
                    "slowest: %.0f ms, text found every time: %s %s\n",
                    recognitions, laterBudgetMs, bench::median(laterMs), slowest, allRead ? "yes" : "NO",
                    within ? "(within budget)" : "(OVER BUDGET)");
        std::printf("CPU time of each of them (information): median: %.0f ms\n", bench::median(laterCpuMs));
        return within ? 0 : 2;
    });
}
