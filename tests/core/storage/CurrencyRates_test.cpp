#include "SampleData.hpp"

#include "core/Storage/CurrencyCache.hpp"
#include "core/Storage/JsonWriter.hpp"
#include "core/Storage/PortableStorage.hpp"
#include "support/TempDataHome.hpp"

#include <QFile>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cfloat>
#include <cmath>
#include <limits>

using namespace qm;
using namespace qm::test;

namespace {

constexpr double kInfinity = std::numeric_limits<double>::infinity();

// Rates no table may hold, whichever way they come: nothing divides by them, and nothing
// converted through them overflows or vanishes.
const double kUnusable[] = {0.0, -0.0, -1.5, 1e308, DBL_MAX, 5e-324, 1e-310, kInfinity, -kInfinity, std::nan("")};

QByteArray backupWithRate(double rate)
{
    nlohmann::json document = sampleBackup().toJson();
    document["currency_cache"]["rates"]["EUR"] = rate;
    return JsonWriter::pretty(document);
}

} // namespace

TEST(CurrencyRates, ARateAndItsInverseMustBePositiveNormalNumbers)
{
    for (const double rate : {1.0, 0.92, 153.5, 1390.0, 1e-300, 1e300, DBL_MIN, 1.0 / DBL_MIN})
        EXPECT_TRUE(CurrencyCache::isUsableRate(rate)) << rate;
    for (const double rate : kUnusable)
        EXPECT_FALSE(CurrencyCache::isUsableRate(rate)) << rate;
    for (auto it = CurrencyCache::offlineFallback().rates.cbegin(); it != CurrencyCache::offlineFallback().rates.cend();
         ++it)
        EXPECT_TRUE(CurrencyCache::isUsableRate(it.value())) << it.key().toStdString();
}

// A backup, a stored table and a save meet the same rule: a backup holding such a rate is
// refused and changes nothing, a stored table is set aside for the built-in one, and a save
// of one is refused.
TEST(CurrencyRates, AnUnusableRateIsRefusedInBackupsFilesAndSaves)
{
    TempDataHome home;
    PortableStorage storage(home.path("Quillmoor"));
    const QuillmoorBackup sample = sampleBackup();
    saveAll(storage, sample);
    const QString backup = home.path("rates.quillmoor-backup.json");
    const QString cacheFile = storage.filePath(PortableStorage::currencyCacheFilename);
    for (const double rate : {-1.5, 1e308, 5e-324}) {
        SCOPED_TRACE(rate);
        writeFile(backup, backupWithRate(rate));
        const auto imported = storage.importBackup(backup);
        ASSERT_TRUE(std::holds_alternative<StorageError>(imported));
        EXPECT_EQ(std::get<StorageError>(imported).kind, StorageError::Kind::decoding);
        EXPECT_TRUE(std::get<StorageError>(imported).description.contains("EUR"));
        EXPECT_EQ(storage.loadCurrencyCache(), sample.currencyCache) << "the import changed nothing";

        CurrencyCache bad = sample.currencyCache;
        bad.rates.insert(QStringLiteral("EUR"), rate);
        const auto refused = storage.saveCurrencyCache(bad);
        ASSERT_TRUE(refused);
        EXPECT_EQ(refused->kind, StorageError::Kind::encoding);
        EXPECT_EQ(storage.loadCurrencyCache(), sample.currencyCache) << "the save changed nothing";

        nlohmann::json stored = sample.currencyCache.toJson();
        stored["rates"]["EUR"] = rate;
        writeFile(cacheFile, JsonWriter::pretty(stored));
        EXPECT_EQ(storage.loadCurrencyCache(), CurrencyCache::offlineFallback());
        EXPECT_EQ(readFile(cacheFile + ".corrupt"), JsonWriter::pretty(stored));
        ASSERT_FALSE(storage.saveCurrencyCache(sample.currencyCache));
        // The next rate's copy is then kept under the same name (no copy goes over another).
        ASSERT_TRUE(QFile::remove(cacheFile + ".corrupt"));
    }
}
