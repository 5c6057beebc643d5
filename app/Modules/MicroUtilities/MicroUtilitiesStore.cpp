/*
 * Holds the studio's state in memory and announces its changes by signals. A city edit builds a
 * new list, puts it in place of zones_, and hands it to the writer, whose mark in zonesSeen_ lets
 * a later reload tell the file from a foreign one. A rate refresh goes from
 * refreshFrankfurterRates() through the HTTP callback to finishRefresh(), which ends in
 * failRefresh() or gives the merged table to the storage and the math engine. isRefreshingRates_
 * admits one refresh at a time, so a way out of a refresh has to clear it.
 */
#include "app/Modules/MicroUtilities/MicroUtilitiesStore.hpp"

#include "app/App/ModuleContext.hpp"
#include "app/App/NoRoomNotice.hpp"
#include "app/Modules/MicroUtilities/FrankfurterPayload.hpp"
#include "app/Modules/MicroUtilities/RatesServiceAddress.hpp"
#include "core/Engines/MathCurrencyEngine.hpp"
#include "core/I18n/LocalizationManager.hpp"
#include "core/Storage/IsoDate.hpp"
#include "core/Storage/PortableStorage.hpp"
#include "platform/HttpGet.hpp"

#include <QtGlobal>
#include <algorithm>
#include <charconv>
#include <iterator>

namespace qm {

namespace {

const char offlineFallbackNote[] = "module.utilities.rates.offline_fallback";
const char noConnectionNote[] = "module.utilities.rates.no_connection";
const char timedOutNote[] = "module.utilities.rates.timed_out";
const char liveNote[] = "module.utilities.rates.live";

QList<WorldClockZone> sortedBySortOrder(QList<WorldClockZone> zones)
{
    // Stable, so cities sharing a number keep the order they came in: numbers 2, 0, 0 give the two
    // zeros as they stood, then the 2.
    std::stable_sort(zones.begin(), zones.end(),
                     [](const WorldClockZone& a, const WorldClockZone& b) { return a.sortOrder < b.sortOrder; });
    return zones;
}

// How many characters a file takes to write the number.
qsizetype writtenLength(std::int64_t number)
{
    // The longest 64-bit number takes 20 characters with its sign, so to_chars cannot run out of
    // room. It writes no terminator; the length is the distance to the end it returns.
    char text[24];
    return std::to_chars(std::begin(text), std::end(text), number).ptr - text;
}

} // namespace

// The cities go straight into zones_ without a signal, as nothing can be connected yet. When the
// load gives no list, the studio starts with no cities.
MicroUtilitiesStore::MicroUtilitiesStore(ModuleContext& context, QString ratesAddress, int deadlineMs,
                                         QObject* parent)
    : QObject(parent)
    , context_(context)
    , ratesAddress_(std::move(ratesAddress))
    , deadlineMs_(deadlineMs)
    , ratesUpdatedAt_(context.mathEngine().currentCurrencyCache().updatedAt)
    , zones_(sortedBySortOrder(context.storage().loadWorldClockZonesIfChanged(zonesSeen_).value_or(QList<WorldClockZone>())))
    , now_(QDateTime::currentDateTimeUtc())
{
    // The room needs the size of the present list before addZone() can try one more city against
    // the limit.
    room_.measureBeside(zones_);
}

// transfer_ owns the object of a running fetch, so that object goes with the store its callback
// points to.
MicroUtilitiesStore::~MicroUtilitiesStore() = default;

// ------------------------------------------------------------------ plain properties

void MicroUtilitiesStore::setSelectedTab(UtilityStudioTab tab)
{
    // The value is stored before the signal goes out: a slot reading it back sees the new one, and
    // a slot setting the same value again stops here instead of looping.
    if (selectedTab_ != tab) {
        selectedTab_ = tab;
        emit selectedTabChanged();
    }
}

void MicroUtilitiesStore::setMathInput(const QString& text)
{
    if (mathInput_ != text) {
        mathInput_ = text;
        emit mathInputChanged();
    }
}

void MicroUtilitiesStore::setMathHistory(QList<MathHistoryEntry> history)
{
    mathHistory_ = std::move(history);
    emit mathHistoryChanged();
}

void MicroUtilitiesStore::setCurrencyAmountText(const QString& text)
{
    if (currencyAmountText_ != text) {
        currencyAmountText_ = text;
        emit currencyAmountTextChanged();
    }
}

void MicroUtilitiesStore::setFromCurrency(const QString& code)
{
    if (fromCurrency_ != code) {
        fromCurrency_ = code;
        emit fromCurrencyChanged();
    }
}

void MicroUtilitiesStore::setToCurrency(const QString& code)
{
    if (toCurrency_ != code) {
        toCurrency_ = code;
        emit toCurrencyChanged();
    }
}

void MicroUtilitiesStore::setNow(const QDateTime& now)
{
    if (now_ != now) {
        now_ = now;
        emit nowChanged();
    }
}

void MicroUtilitiesStore::setSampledColor(std::optional<SampledColorRecord> color)
{
    if (sampledColor_ != color) {
        sampledColor_ = std::move(color);
        emit sampledColorChanged();
    }
}

void MicroUtilitiesStore::setRecentColors(QList<SampledColorRecord> colors)
{
    if (recentColors_ != colors) {
        recentColors_ = std::move(colors);
        emit recentColorsChanged();
    }
}

void MicroUtilitiesStore::setIsRefreshingRates(bool refreshing)
{
    if (isRefreshingRates_ != refreshing) {
        isRefreshingRates_ = refreshing;
        emit isRefreshingRatesChanged();
    }
}

void MicroUtilitiesStore::setIsLiveRates(bool live)
{
    if (isLiveRates_ != live) {
        isLiveRates_ = live;
        emit isLiveRatesChanged();
    }
}

void MicroUtilitiesStore::setRatesUpdatedAt(const QDateTime& when)
{
    if (ratesUpdatedAt_ != when) {
        ratesUpdatedAt_ = when;
        emit ratesUpdatedAtChanged();
    }
}

const LocalizationManager& MicroUtilitiesStore::texts() const { return context_.localization(); }

SoftWarningToastManager& MicroUtilitiesStore::toast() const { return context_.toastManager(); }

std::optional<QString> MicroUtilitiesStore::rateStatusNote() const
{
    // Only the key and the value are kept; the text is made at each call, so it follows a change
    // of the UI language.
    if (!rateStatusNote_)
        return std::nullopt;
    return context_.localization().string(rateStatusNote_->key, {{QStringLiteral("value"), rateStatusNote_->value}});
}

std::optional<QString> MicroUtilitiesStore::conversionNote(bool isLiveRate) const
{
    // Only the note of a live refresh is replaced, and the date in it is carried over. A failure's
    // note already speaks of the whole table and passes through as it is.
    if (rateStatusNote_ && rateStatusNote_->key == QLatin1String(liveNote) && !isLiveRate)
        return context_.localization().string(QStringLiteral("module.utilities.currency.offline_rate_dated"),
                                              {{QStringLiteral("value"), rateStatusNote_->value}});
    return rateStatusNote();
}

void MicroUtilitiesStore::setRateStatusNote(std::optional<RateNote> note)
{
    if (rateStatusNote_ != note) {
        rateStatusNote_ = std::move(note);
        emit rateStatusNoteChanged();
    }
}

// ------------------------------------------------------------------ zones

void MicroUtilitiesStore::setZones(QList<WorldClockZone> zones)
{
    if (zones_ != zones) {
        // Measured before the move, which leaves `zones` without its cities.
        room_.measureBeside(zones);
        zones_ = std::move(zones);
        emit zonesChanged();
    }
}

// The new mark replaces that of the last read; with the old one, reloadZones() would compare the
// file with its state before this edit.
void MicroUtilitiesStore::saveZones() { zonesSeen_ = context_.storage().saveWorldClockZonesLater(zones_); }

// Without a list from the load, zones_ stays untouched. A list that does come is sorted but keeps
// its stored numbers; gaps in them close at the next removal or move.
void MicroUtilitiesStore::reloadZones()
{
    // Asked at every opening of the studio: a full file takes longer to decode than an opening may.
    if (std::optional<QList<WorldClockZone>> zones = context_.storage().loadWorldClockZonesIfChanged(zonesSeen_))
        setZones(sortedBySortOrder(std::move(*zones)));
}

bool MicroUtilitiesStore::addZone(const QString& cityName, const QString& identifier)
{
    // Starting at -1 gives the first city number 0. The largest number counts, not the length of
    // the list: after 0, 1 and 5 the new city gets 6 and so sorts last in spite of the gap.
    std::int64_t largest = -1;
    for (const WorldClockZone& zone : zones_) {
        largest = std::max(largest, zone.sortOrder);
    }
    WorldClockZone zone;
    zone.id = QUuid::createUuid();
    zone.schemaVersion = 1;
    zone.cityName = cityName;
    zone.timeZoneIdentifier = identifier;
    zone.sortOrder = largest + 1;
    zone.updatedAt = IsoDate::nowUtc();
    // Asked before the list is touched, so a refusal leaves nothing to undo.
    if (!room_.change({}, {zone})) {
        NoRoomNotice::show(context_.toastManager(), context_.localization(), PortableStorage::worldClockZonesFilename);
        return false;
    }
    // The edit is made on a copy while zones_ stays whole. The exchange then puts the copy in
    // place and leaves the old list to spare_ for the next edit.
    QList<WorldClockZone> zones = spare_.copyOf(zones_);
    zones.append(std::move(zone));
    spare_.keep(std::exchange(zones_, std::move(zones)));
    emit zonesChanged();
    saveZones();
    return true;
}

// `zones` must come in the wanted order, with the removed cities already taken out: each city gets
// its index as its number, whatever it carried before. `removed` serves the room's count alone.
void MicroUtilitiesStore::renumberAndSaveZones(QList<WorldClockZone> zones, const QList<WorldClockZone>& removed)
{
    // A city's size in the file changes only where its number takes another count of
    // digits: the room follows those few, not the whole list.
    QList<WorldClockZone> longer = removed;
    QList<WorldClockZone> renumbered;
    for (qsizetype i = 0; i < zones.size(); ++i) {
        if (zones[i].sortOrder == i) {
            continue;
        }
        // Going from 10 to 9 shortens the number from two characters to one, so the room has to
        // hear of it; going from 9 to 8 changes nothing in size.
        const bool resized = writtenLength(zones[i].sortOrder) != writtenLength(i);
        if (resized) {
            // The copy with the old number has to be taken before the number is overwritten below.
            longer << zones[i];
        }
        zones[i].sortOrder = i;
        if (resized) {
            renumbered << zones[i];
        }
    }
    // Unlike in addZone(), a refusal does not stop the edit. The whole list is measured afresh, so
    // the room goes on from what is about to be saved.
    if (!room_.change(longer, renumbered)) {
        room_.measureBeside(zones); // taken as it is, however it came out
    }
    if (zones_ != zones) {
        spare_.keep(std::exchange(zones_, std::move(zones)));
        emit zonesChanged();
    }
    saveZones();
}

void MicroUtilitiesStore::removeZone(const QUuid& id)
{
    QList<WorldClockZone> removed;
    // std::as_const keeps the loop from detaching the list, which would copy it whenever its data
    // is shared.
    for (const WorldClockZone& zone : std::as_const(zones_)) {
        if (zone.id == id) {
            removed << zone;
        }
    }
    QList<WorldClockZone> zones = spare_.copyOf(zones_);
    zones.removeIf([&id](const WorldClockZone& zone) { return zone.id == id; });
    renumberAndSaveZones(std::move(zones), removed);
}

void MicroUtilitiesStore::moveZone(const QList<int>& fromOffsets, int toOffset)
{
    QList<WorldClockZone> moved;
    QList<WorldClockZone> others;
    // In the list A B C D, moving offsets 0 and 1 to 3 lowers the destination from 3 to 1, as both
    // stood before it; the others are C D, and the result is C A B D. The clamp keeps the
    // insertion inside the list: a target beyond the end puts the moved cities last, a negative
    // one first.
    int destination = std::clamp(toOffset, 0, static_cast<int>(zones_.size()));
    // Walking the list rather than the offsets keeps the moved cities in list order, counts a
    // repeated offset once and passes over offsets outside the list.
    for (int i = 0; i < zones_.size(); ++i) {
        if (fromOffsets.contains(i)) {
            moved.append(zones_[i]);
            // The destination names a place in the list before the move.
            if (i < toOffset) {
                --destination;
            }
        } else {
            others.append(zones_[i]);
        }
    }
    for (qsizetype i = 0; i < moved.size(); ++i) {
        others.insert(destination + i, moved[i]);
    }
    renumberAndSaveZones(std::move(others), {});
}

void MicroUtilitiesStore::resetDefaultZones()
{
    // The defaults are taken in the order and with the numbers they come with. The save is handed
    // over even when the list already equals them.
    setZones(WorldClockZone::defaultZones());
    saveZones();
}

// ------------------------------------------------------------------ rates

void MicroUtilitiesStore::reloadConfiguration()
{
    reloadZones();
    const CurrencyCache cache = context_.storage().loadCurrencyCache();
    setRatesUpdatedAt(cache.updatedAt);
    context_.mathEngine().updateRates(cache);
    // Sent after the engine has its table, because availableCurrencies() and the conversions read
    // from the engine.
    emit ratesTableChanged();
}

QStringList MicroUtilitiesStore::availableCurrencies() const
{
    // QMap keeps its keys in plain text order.
    return context_.mathEngine().currentCurrencyCache().rates.keys();
}

QString MicroUtilitiesStore::ratesHostName() const { return RatesServiceAddress::hostName(ratesAddress_); }

void MicroUtilitiesStore::refreshFrankfurterRates()
{
    if (isRefreshingRates_) {
        return;
    }
    // Raised before the address is looked at, so the returns below must lower it again; left up,
    // it would turn away later refreshes.
    setIsRefreshingRates(true);
    setRateStatusNote(std::nullopt);
    const std::optional<QUrl> url = RatesServiceAddress::latestRatesUrl(ratesAddress_);
    if (!url) {
        setIsRefreshingRates(false);
        return;
    }
    HttpGet::Request request{
        .url = *url,
        .transferTimeoutMs = transferTimeoutMs,
        .deadlineMs = deadlineMs_,
        .maxBodyBytes = FrankfurterPayload::maxBodyBytes,
        // Another origin could serve anything as rates.
        .sameOriginRedirects = true,
    };
    // `asked` is a copy, as the local address is gone when the reply comes. The callback uses
    // transfer_, so it must not run before start() has returned and the object is stored below.
    auto started = HttpGet::start(std::move(request), [this, asked = *url](HttpGet::Result result) {
        // The callback may be running inside this very object, so it is released and deleted from
        // the event loop. transfer_ is empty before the flag drops, and a slot that starts the
        // next refresh at once can fill it.
        transfer_.release()->deleteLater();
        finishRefresh(result, asked);
    });
    // A fetch that could not start ends like a failed one; the reason itself goes to the log only.
    if (auto* problem = std::get_if<QString>(&started)) {
        qWarning("The exchange rates cannot be fetched: %s", qPrintable(*problem));
        failRefresh(RateNote{QString::fromLatin1(offlineFallbackNote), {}});
        return;
    }
    transfer_ = std::move(std::get<std::unique_ptr<QObject>>(started));
}

void MicroUtilitiesStore::failRefresh(std::optional<RateNote> note)
{
    // The flag drops last, so whoever waits for the end of the refresh finds the outcome already
    // set.
    setIsLiveRates(false);
    setRateStatusNote(std::move(note));
    setIsRefreshingRates(false);
}

void MicroUtilitiesStore::finishRefresh(const HttpGet::Result& result, const QUrl& asked)
{
    // The first match decides the note, so the order matters: a 503 that also counts as failed is
    // reported by its status, not as a missing connection.
    if (result.timedOut) {
        failRefresh(RateNote{QString::fromLatin1(timedOutNote), {}});
        return;
    }
    // The address that finally answered is compared as well, so a body from another origin is not
    // decoded even if no redirect was refused.
    if (result.redirectRefused || !RatesServiceAddress::isSameService(result.url, asked)) {
        failRefresh(RateNote{QString::fromLatin1(offlineFallbackNote), {}});
        return;
    }
    if (result.status && (*result.status < 200 || *result.status > 299)) {
        failRefresh(RateNote{QStringLiteral("module.utilities.rates.http_status"), QString::number(*result.status)});
        return;
    }
    // With no status and no oversized body, no answer came at all. Failures left after this, such
    // as a body over the limit or one broken off after a 200, get the general offline note.
    if (result.failed && !result.tooLarge && !result.status) {
        failRefresh(RateNote{QString::fromLatin1(noConnectionNote), {}});
        return;
    }
    if (result.failed) {
        failRefresh(RateNote{QString::fromLatin1(offlineFallbackNote), {}});
        return;
    }
    const std::optional<FrankfurterPayload> payload = FrankfurterPayload::decode(result.body);
    if (!payload) {
        failRefresh(RateNote{QString::fromLatin1(offlineFallbackNote), {}});
        return;
    }
    // The merged table also holds built-in rates, so the engine is told separately which
    // currencies the service sent.
    const CurrencyCache cache = payload->mergedOverFallback(IsoDate::nowUtc());
    context_.storage().saveCurrencyCacheLater(cache);
    context_.mathEngine().updateRates(cache, payload->sentCurrencies());
    emit ratesTableChanged();
    setIsLiveRates(true);
    setRatesUpdatedAt(cache.updatedAt);
    setRateStatusNote(RateNote{QString::fromLatin1(liveNote), payload->date});
    setIsRefreshingRates(false);
}

} // namespace qm
