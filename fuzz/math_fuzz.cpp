// The parser and the engine take any text: no crash, no sanitizer report, and the
// engine never answers with an infinite or not-a-number value.
#include "core/Engines/MathCurrencyEngine.hpp"
#include "core/Engines/MathParser.hpp"

#include <QString>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

// Built on first use and then shared. Offline rates and a clock that always returns the same
// moment keep an answer dependent on the text alone, so a failure can be replayed.
const qm::MathCurrencyEngine& engine()
{
    static const qm::MathCurrencyEngine instance(qm::CurrencyCache::offlineFallback(),
                                                 [] { return QDateTime::fromSecsSinceEpoch(1768478400, Qt::UTC); });
    return instance;
}

void requireFinite(double value)
{
    if (!std::isfinite(value)) {
        std::abort();
    }
}

// No answer is fine for arbitrary text. Otherwise the check depends on which kind of result is
// held.
void check(const std::optional<qm::MathCurrencyResult>& result)
{
    if (!result) {
        return;
    }
    if (const auto* m = result->math()) {
        requireFinite(m->value);
        if (m->formatted.isEmpty()) {
            std::abort();
        }
    } else if (const auto* c = result->currency()) {
        requireFinite(c->amount);
        requireFinite(c->converted);
    } else if (const auto* t = result->timezone()) {
        // The time must have five characters, as 09:30 has.
        if (t->targetTime.size() != 5 || t->zoneIdentifier.isEmpty()) {
            std::abort();
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    (void)qm::MathParser::evaluate(text);
    // The math and currency paths are also called directly, so their answers are checked even when
    // evaluate settles on another kind.
    check(engine().evaluate(text));
    check(engine().evaluateMath(text, false));
    check(engine().evaluateCurrency(text));
    (void)qm::MathCurrencyEngine::parseCurrencyAmount(text);
    return 0;
}
