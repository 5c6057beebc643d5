// Wrapped text as a label lays it out: where its text may break found once, then its lines
// at two widths (a layout asks for a few). Every text of the tables of six languages, with
// and without spaces between words and right to left; the figure is the median time of
// one text.
// Budget: ≤ 100 µs a text.

#include "app/UI/DesignSystem/QuietAppearance.hpp"
#include "app/UI/DesignSystem/WrappedText.hpp"
#include "bench/WidgetBenchMain.hpp"
#include "core/I18n/QuillmoorLocales.hpp"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <vector>

using namespace qm;

namespace {

constexpr double budgetUs = 100;
constexpr AppLanguage languages[] = {AppLanguage::de, AppLanguage::ru,     AppLanguage::ar,
                                     AppLanguage::ja, AppLanguage::zhHans, AppLanguage::th};

std::vector<QString> textsOf(AppLanguage language)
{
    const TextTable& table = QuillmoorLocales::table(language);
    std::vector<QString> texts;
    for (auto it = table.cbegin(); it != table.cend(); ++it)
        texts.push_back(it.value());
    return texts;
}

std::vector<double>& samples(AppLanguage language)
{
    static std::map<AppLanguage, std::vector<double>> all;
    return all[language];
}

void BM_WrapEveryText(benchmark::State& state)
{
    const AppLanguage language = languages[state.range(0)];
    const std::vector<QString> texts = textsOf(language);
    const QFont font = QuietAppearance::font(12.5);
    for (auto _ : state) {
        for (const QString& text : texts) {
            const auto start = std::chrono::steady_clock::now();
            const WrappedText wrapped(text, font);
            QStringList narrow = wrapped.lines(160);
            QStringList wide = wrapped.lines(320);
            benchmark::DoNotOptimize(narrow);
            benchmark::DoNotOptimize(wide);
            samples(language).push_back(
                std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
        }
    }
}
BENCHMARK(BM_WrapEveryText)->DenseRange(0, std::size(languages) - 1)->Iterations(5);

} // namespace

int main(int argc, char** argv)
{
    return bench::runWidgetBenchmarks(argc, argv, [] {
        int over = 0;
        for (const AppLanguage language : languages) {
            std::vector<double>& times = samples(language);
            std::sort(times.begin(), times.end());
            const double median = times.empty() ? 0 : times[times.size() / 2];
            const double p99 = times.empty() ? 0 : times[times.size() * 99 / 100];
            over += median <= budgetUs ? 0 : 1;
            std::printf(
                "a text wrapped (%s, %zu samples): budget: median <= %.0f µs, median: %.1f µs, p99: %.1f µs %s\n",
                qPrintable(rawValue(language)), times.size(), budgetUs, median, p99,
                median <= budgetUs ? "(within budget)" : "(OVER BUDGET)");
        }
        return over == 0 ? 0 : 2;
    });
}
