/*
 * Checks the store behind the utilities studio: its pinned clock zones, its exchange rates and the
 * state of a rate refresh. The fixture's make() builds the module on seeds set beforehand, and
 * h.onDisk() reads back what was saved, so memory and disk are compared side by side. A refresh is
 * asynchronous: it clears the note at once, then a good reply is laid over the fallback table,
 * handed to the engine and stored, while a bad one leaves table and disk alone and sets a note.
 * Tests therefore wait with refreshDone(), or on the refreshing flag, before they look at a
 * result.
 */
#include "UtilitiesHarness.hpp"
#include "support/Patience.hpp"

#include "app/Modules/MicroUtilities/FrankfurterPayload.hpp"
#include "core/Storage/PortableStorage.hpp"

#include <QFile>
#include <QSignalSpy>

using namespace qm;
using namespace qm::test;

namespace {

QStringList cities(const QList<WorldClockZone>& zones)
{
    QStringList names;
    for (const WorldClockZone& zone : zones) {
        names << zone.cityName;
    }
    return names;
}

QList<std::int64_t> sortOrders(const QList<WorldClockZone>& zones)
{
    QList<std::int64_t> orders;
    for (const WorldClockZone& zone : zones) {
        orders << zone.sortOrder;
    }
    return orders;
}

} // namespace

TEST_F(UtilitiesTest, ANewStoreStartsFromItsDefaultsAndTheZonesInTheirSortOrder)
{
    // Seeded out of order: Paris has 1 and comes first, while Tokyo and Seoul share 5, so a sort
    // that is not stable could swap them.
    seedZones = QList<WorldClockZone>{zone(QStringLiteral("Tokyo"), QStringLiteral("Asia/Tokyo"), 5),
                                      zone(QStringLiteral("Paris"), QStringLiteral("Europe/Paris"), 1),
                                      zone(QStringLiteral("Seoul"), QStringLiteral("Asia/Seoul"), 5)};
    make();
    EXPECT_EQ(store().selectedTab(), UtilityStudioTab::calculator);
    EXPECT_EQ(store().currencyAmountText(), u"100");
    EXPECT_EQ(store().fromCurrency(), u"USD");
    EXPECT_EQ(store().toCurrency(), u"HKD");
    EXPECT_FALSE(store().rateStatusNote());
    EXPECT_FALSE(store().isLiveRates());
    EXPECT_FALSE(store().isRefreshingRates());
    // Before any refresh the time shown is that of the table the engine already holds.
    EXPECT_EQ(store().ratesUpdatedAt(), engine().currentCurrencyCache().updatedAt);
    // Equal sort orders keep their stored order.
    EXPECT_EQ(cities(store().zones()), (QStringList{"Paris", "Tokyo", "Seoul"}));
}

TEST_F(UtilitiesTest, WithoutAZoneFileTheFiveDefaultCitiesArePinned)
{
    make();
    EXPECT_EQ(cities(store().zones()), (QStringList{"San Francisco", "New York", "London", "Hong Kong", "Tokyo"}));
}

TEST_F(UtilitiesTest, ZoneChangesRenumberAndAreSavedAtOnce)
{
    seedZones = QList<WorldClockZone>{zone(QStringLiteral("A"), QStringLiteral("Asia/Tokyo"), 0),
                                      zone(QStringLiteral("B"), QStringLiteral("Asia/Seoul"), 1),
                                      zone(QStringLiteral("C"), QStringLiteral("Europe/Paris"), 5)};
    make();
    // Reads the file afresh at each call, so every check below sees what the change just before it
    // wrote.
    const auto saved = [this] { return sortOrders(h.onDisk().loadWorldClockZones()); };

    store().addZone(QStringLiteral("D"), QStringLiteral("Asia/Dubai"));
    // Adding does not close gaps: the new zone takes the highest order plus one, 5 + 1 = 6, and C
    // keeps its 5.
    EXPECT_EQ(sortOrders(store().zones()), (QList<std::int64_t>{0, 1, 5, 6}));
    EXPECT_EQ(saved(), (QList<std::int64_t>{0, 1, 5, 6}));

    // Removing does close gaps. B goes, and A, C, D change from 0, 5, 6 to 0, 1, 2.
    store().removeZone(store().zones()[1].id);
    EXPECT_EQ(cities(store().zones()), (QStringList{"A", "C", "D"}));
    EXPECT_EQ(saved(), (QList<std::int64_t>{0, 1, 2}));

    // The destination is a place in the list before the move.
    store().moveZone({0}, 2);
    // In A, C, D the place 2 is the one before D. A is taken out and put back there, between C and
    // D; counted after the removal, 2 would have meant the end.
    EXPECT_EQ(cities(store().zones()), (QStringList{"C", "A", "D"}));
    store().moveZone({2}, 0);
    EXPECT_EQ(cities(store().zones()), (QStringList{"D", "C", "A"}));
    // Several rows move as one block and keep their order among themselves. Place 3 is the end of
    // D, C, A, so D and C land behind A.
    store().moveZone({0, 1}, 3);
    EXPECT_EQ(cities(store().zones()), (QStringList{"A", "D", "C"}));
    EXPECT_EQ(cities(h.onDisk().loadWorldClockZones()), (QStringList{"A", "D", "C"}));
    EXPECT_EQ(saved(), (QList<std::int64_t>{0, 1, 2}));

    // An id that matches nothing still renumbers and saves.
    QFile::remove(h.base + QStringLiteral("/world_clock_zones.json"));
    // The file was removed just before, so three orders can be read back only if this call writes
    // it again.
    store().removeZone(QUuid::createUuid());
    EXPECT_EQ(saved(), (QList<std::int64_t>{0, 1, 2}));

    // Walks a copy of the list, because removeZone() changes the store's own list during the loop.
    for (const WorldClockZone& z : QList<WorldClockZone>(store().zones())) {
        store().removeZone(z.id);
    }
    store().addZone(QStringLiteral("E"), QStringLiteral("Asia/Taipei"));
    EXPECT_EQ(sortOrders(store().zones()), (QList<std::int64_t>{0})) << "the first zone of an empty list";

    // Kept to show that a reset makes new zones: the first default city must not carry the id of
    // the zone that stood first before.
    const QList<WorldClockZone> before = store().zones();
    store().resetDefaultZones();
    EXPECT_EQ(cities(store().zones()), (QStringList{"San Francisco", "New York", "London", "Hong Kong", "Tokyo"}));
    EXPECT_EQ(cities(h.onDisk().loadWorldClockZones()), cities(store().zones()));
    EXPECT_NE(store().zones().front().id, before.front().id);
}

TEST_F(UtilitiesTest, AFailedZoneSaveKeepsTheChangeOnScreen)
{
    make();
    // A plain file where the data folder should be: nothing can be written.
    QFile blocker(h.base);
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    store().addZone(QStringLiteral("Dubai"), QStringLiteral("Asia/Dubai"));
    // Five default cities plus the new one. The failed write must not roll the list back.
    EXPECT_EQ(store().zones().size(), 6);
    EXPECT_EQ(store().zones().back().cityName, u"Dubai");
}

TEST_F(UtilitiesTest, ALiveReplyIsLaidOverTheFallbackStoredAndUsedForEveryConversion)
{
    make();
    // Attached before the refresh, so that the single change of the table is counted from its
    // start.
    QSignalSpy tableChanged(&store(), &MicroUtilitiesStore::ratesTableChanged);
    store().refreshFrankfurterRates();
    EXPECT_TRUE(store().isRefreshingRates());
    ASSERT_TRUE(refreshDone());

    EXPECT_EQ(server.requests(), (QList<QByteArray>{"GET /latest?from=USD HTTP/1.1"}));
    EXPECT_TRUE(store().isLiveRates());
    EXPECT_EQ(store().rateStatusNote(), QStringLiteral("Live · 2026-03-02"));
    EXPECT_EQ(tableChanged.count(), 1);
    const CurrencyCache stored = h.onDisk().loadCurrencyCache();
    // One table serves both sides: what was saved and what the engine converts with must be equal,
    // the time of update included.
    EXPECT_EQ(stored, engine().currentCurrencyCache());
    EXPECT_EQ(stored.rates.value(QStringLiteral("EUR")), 0.9);
    EXPECT_EQ(stored.rates.value(QStringLiteral("NZD")), 1.7);
    // The reply does not replace the table as a whole. A currency the service leaves out, such as
    // THB, keeps its fallback rate.
    EXPECT_EQ(stored.rates.value(QStringLiteral("THB")), CurrencyCache::offlineFallback().rates.value("THB"));
    EXPECT_EQ(store().ratesUpdatedAt(), stored.updatedAt);
    EXPECT_TRUE(store().availableCurrencies().contains(QStringLiteral("NZD")));
    EXPECT_EQ(store().availableCurrencies().size(), 16);
    const auto conversion = engine().evaluateCurrency(u"100 USD to EUR");
    ASSERT_TRUE(conversion && conversion->currency());
    // 100 × 0.9 from the reply gives 90.00, which shows that the engine took over the new table
    // without being built again.
    EXPECT_EQ(conversion->currency()->formatted, u"90.00 EUR");
    EXPECT_TRUE(conversion->currency()->isLiveRate);
}

TEST_F(UtilitiesTest, EveryBadReplyGivesItsNoteAndChangesNothing)
{
    struct Case {
        const char* name;
        RateServer::Reply reply;
        const char* note;
    };
    // A complete, valid reply, so the cases that use it can be refused only for their status or
    // their length. Padded with maxBodyBytes spaces it is still valid JSON, but longer than the
    // limit by its own size. The case that announces no length makes the limit hold on the bytes
    // as they come in.
    const QByteArray usd = R"({"amount":1,"base":"USD","date":"2026-03-02","rates":{"EUR":0.9}})";
    const Case cases[] = {
        {"service unavailable", {503, usd}, "Offline cache (HTTP 503)"},
        {"server error", {500, "oops"}, "Offline cache (HTTP 500)"},
        {"not JSON", {200, "<html>busy</html>"}, "Using offline fallback rates"},
        {"a missing key", {200, R"({"amount":1,"base":"USD","rates":{"EUR":0.9}})"}, "Using offline fallback rates"},
        {"another base",
         {200, R"({"amount":1,"base":"EUR","date":"d","rates":{"USD":1.1}})"},
         "Using offline fallback rates"},
        {"over a mebibyte",
         {200, usd + QByteArray(FrankfurterPayload::maxBodyBytes, ' ')},
         "Using offline fallback rates"},
        {"over a mebibyte without a length",
         {200, usd + QByteArray(FrankfurterPayload::maxBodyBytes, ' '), 0, false},
         "Using offline fallback rates"},
    };
    // One store serves all the cases, so a bad reply that left something behind would also show in
    // the cases after it.
    make();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Taken anew for each case, before the request goes out, to compare the table and its time
        // after the failure.
        const CurrencyCache before = engine().currentCurrencyCache();
        const QDateTime updatedBefore = store().ratesUpdatedAt();
        server.setReply(c.reply);
        store().refreshFrankfurterRates();
        ASSERT_TRUE(refreshDone());
        EXPECT_FALSE(store().isLiveRates());
        // A status other than 200 is named in the note even if the body is valid; a 200 with an
        // unusable body gets the general fallback note.
        EXPECT_EQ(store().rateStatusNote(), QString::fromUtf8(c.note));
        EXPECT_EQ(engine().currentCurrencyCache(), before);
        EXPECT_EQ(store().ratesUpdatedAt(), updatedBefore);
        EXPECT_FALSE(QFile::exists(h.base + QStringLiteral("/currency_cache.json"))) << "nothing written";
    }
}

TEST_F(UtilitiesTest, AFailureAfterALiveRefreshKeepsTheLiveTableInUse)
{
    make();
    store().refreshFrankfurterRates();
    ASSERT_TRUE(refreshDone());
    const CurrencyCache live = engine().currentCurrencyCache();
    // Valid JSON with every expected key missing, so the reply is refused for its content and not
    // its status.
    server.setJson("{}", 200);
    store().refreshFrankfurterRates();
    EXPECT_EQ(store().rateStatusNote(), std::nullopt) << "a refresh clears the note while it runs";
    ASSERT_TRUE(refreshDone());
    EXPECT_EQ(store().rateStatusNote(), QStringLiteral("Using offline fallback rates"));
    // The flag tells how the last refresh ended, not which table is in use: it turns false
    // although the live rates stay with the engine and on disk.
    EXPECT_FALSE(store().isLiveRates());
    EXPECT_EQ(engine().currentCurrencyCache(), live);
    EXPECT_EQ(h.onDisk().loadCurrencyCache(), live);
}

TEST_F(UtilitiesTest, ASecondRefreshWhileOneRunsSendsNoRequest)
{
    make();
    // The reply is held back, so the first refresh is still under way when the second is asked
    // for.
    server.setReply({200, RateServer::sampleReply(), 150});
    store().refreshFrankfurterRates();
    // Must return without effect. A second request would make the count 2.
    store().refreshFrankfurterRates();
    ASSERT_TRUE(refreshDone());
    EXPECT_EQ(server.requestCount(), 1);
    EXPECT_TRUE(store().isLiveRates());
}

TEST_F(UtilitiesTest, AnUnreachableServiceFallsBackAndAnUnusableAddressSendsNothing)
{
    // Set before make(), since the address is taken when the store is built. That is also why
    // make() runs again after the next change of the variable.
    qputenv("QUILLMOOR_RATES_URL", "http://127.0.0.1:9");
    make();
    store().refreshFrankfurterRates();
    ASSERT_TRUE(refreshDone());
    EXPECT_EQ(store().rateStatusNote(), QStringLiteral("Refresh failed (no connection) · Using offline fallback rates"));
    EXPECT_FALSE(store().isLiveRates());

    qputenv("QUILLMOOR_RATES_URL", "http://rates.example.org");
    make();
    // Watches the flag from before the call, because here it goes up and down again within it.
    QSignalSpy refreshing(&store(), &MicroUtilitiesStore::isRefreshingRatesChanged);
    store().refreshFrankfurterRates();
    EXPECT_FALSE(store().isRefreshingRates());
    // One signal for the start and one for the end. Both have come by the time the call returns,
    // so there is nothing to wait for.
    EXPECT_EQ(refreshing.count(), 2);
    EXPECT_EQ(store().rateStatusNote(), std::nullopt);
    // An address that is not accepted leaves the host name empty, and the refresh leaves no note.
    EXPECT_EQ(store().ratesHostName(), QString());
}

TEST_F(UtilitiesTest, RedirectsAreFollowedOnlyWithinTheServicesOrigin)
{
    // A second server is a different origin, because a port belongs to the origin just as the host
    // does.
    RateServer elsewhere;
    // RDR is a made-up code that marks this server's table: found in the engine, it would prove
    // that the redirect was followed.
    elsewhere.setJson(R"({"amount":1,"base":"USD","date":"2026-03-02","rates":{"EUR":0.9,"RDR":42}})");
    server.setReply({302, {}, 0, true, elsewhere.address().toUtf8() + "/latest?from=USD"});
    make();
    store().refreshFrankfurterRates();
    ASSERT_TRUE(refreshDone());
    // The request count is the stricter check: the other server must not even be asked, whatever
    // would be done with its answer.
    EXPECT_EQ(elsewhere.requestCount(), 0);
    EXPECT_FALSE(store().isLiveRates());
    EXPECT_EQ(store().rateStatusNote(), QStringLiteral("Using offline fallback rates"));
    EXPECT_FALSE(engine().currentCurrencyCache().rates.contains(QStringLiteral("RDR")));
    EXPECT_FALSE(QFile::exists(h.base + QStringLiteral("/currency_cache.json")));

    // A move within the service is followed.
    server.setReplyFor("/latest?from=USD", {301, {}, 0, true, "/v2/latest?from=USD"});
    server.setReplyFor("/v2/latest?from=USD", {200, RateServer::sampleReply()});
    store().refreshFrankfurterRates();
    ASSERT_TRUE(refreshDone());
    EXPECT_TRUE(store().isLiveRates());
    // The last request shows that the rates came from the new path and not from a repeat of the
    // first one.
    EXPECT_EQ(server.requests().last(), "GET /v2/latest?from=USD HTTP/1.1");
}

TEST_F(UtilitiesTest, AReplyThatTricklesInEndsAtTheDeadline)
{
    make();
    // One byte every 40 ms: never silent long enough for the transfer time-out, and whole
    // only after 12 s, long after the 0.4 s deadline. Had the deadline not ended it, the
    // rates would be live.
    server.setReply({200, RateServer::sampleReply() + QByteArray(200, ' '), 0, true, {}, 40});
    // A store of its own, built directly so that its deadline can be 400 ms. It shares the
    // coordinator and the data folder with the fixture's store.
    MicroUtilitiesStore trickled(*h.coordinator, server.address(), 400);
    trickled.refreshFrankfurterRates();
    // Waits on this store's own flag, since the refresh does not belong to the fixture's store.
    ASSERT_TRUE(waitUntil([&] { return !trickled.isRefreshingRates(); }, qm::test::patienceMs));
    EXPECT_FALSE(trickled.isLiveRates());
    EXPECT_EQ(trickled.rateStatusNote(), QStringLiteral("Refresh failed (timed out) · Using offline fallback rates"));
    EXPECT_FALSE(QFile::exists(h.base + QStringLiteral("/currency_cache.json")));

    // The refresh cut off blocks no later one.
    server.setReply({200, RateServer::sampleReply()});
    // The same store is used again, so an abandoned reply that kept the refreshing flag up would
    // make this call do nothing.
    trickled.refreshFrankfurterRates();
    ASSERT_TRUE(waitUntil([&] { return !trickled.isRefreshingRates(); }, qm::test::patienceMs));
    EXPECT_TRUE(trickled.isLiveRates());
}

TEST_F(UtilitiesTest, ReloadingConfigurationPutsTheStoredTableInUseAsNotLive)
{
    make();
    store().refreshFrankfurterRates();
    ASSERT_TRUE(refreshDone());
    // Differs from the live table in a rate and in the time, so the checks below can tell which of
    // the two is in use.
    CurrencyCache imported = CurrencyCache::offlineFallback();
    imported.rates.insert(QStringLiteral("EUR"), 0.5);
    imported.updatedAt = QDateTime(QDate(2025, 5, 5), QTime(5, 5), Qt::UTC);
    h.coordinator->storage().flushSaves(); // the refresh's own save lands first
    // The save gives back an error, if there is one; false means that the table was written.
    ASSERT_FALSE(h.seed.saveCurrencyCache(imported));
    runtime().reloadConfiguration();
    EXPECT_EQ(engine().currentCurrencyCache(), imported);
    EXPECT_EQ(store().ratesUpdatedAt(), imported.updatedAt);
    // Two separate facts: the store still reports that its last refresh went well, while the
    // engine marks conversions from a table read from disk as not live.
    EXPECT_TRUE(store().isLiveRates()) << "the refresh state stays";
    const auto conversion = engine().evaluateCurrency(u"100 USD to EUR");
    ASSERT_TRUE(conversion && conversion->currency());
    EXPECT_FALSE(conversion->currency()->isLiveRate);
}
