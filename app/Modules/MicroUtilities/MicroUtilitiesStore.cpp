#include "app/Modules/MicroUtilities/MicroUtilitiesStore.hpp"

#include "app/App/ModuleContext.hpp"
#include "app/Modules/MicroUtilities/FrankfurterPayload.hpp"
#include "app/Modules/MicroUtilities/RatesServiceAddress.hpp"
#include "core/Engines/MathCurrencyEngine.hpp"
#include "core/Storage/IsoDate.hpp"
#include "core/Storage/PortableStorage.hpp"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <algorithm>

namespace qm {

namespace {

const QString offlineFallbackNote = QStringLiteral("Using offline fallback rates");
const QString noConnectionNote = QStringLiteral("Refresh failed (no connection) · Using offline fallback rates");
const QString timedOutNote = QStringLiteral("Refresh failed (timed out) · Using offline fallback rates");

QList<WorldClockZone> sortedBySortOrder(QList<WorldClockZone> zones)
{
    std::stable_sort(zones.begin(), zones.end(),
                     [](const WorldClockZone& a, const WorldClockZone& b) { return a.sortOrder < b.sortOrder; });
    return zones;
}

std::optional<int> httpStatus(const QNetworkReply& reply)
{
    const QVariant status = reply.attribute(QNetworkRequest::HttpStatusCodeAttribute);
    return status.isValid() ? std::optional(status.toInt()) : std::nullopt;
}

} // namespace

MicroUtilitiesStore::MicroUtilitiesStore(ModuleContext& context, QString ratesAddress, int deadlineMs,
                                         QObject* parent)
    : QObject(parent)
    , context_(context)
    , ratesAddress_(std::move(ratesAddress))
    , deadlineMs_(deadlineMs)
    , ratesUpdatedAt_(context.mathEngine().currentCurrencyCache().updatedAt)
    , zones_(sortedBySortOrder(context.storage().loadWorldClockZones()))
    , now_(QDateTime::currentDateTimeUtc())
{
    // The transfer time-out only counts silence: a reply that trickles in would never end.
    deadline_.setSingleShot(true);
    connect(&deadline_, &QTimer::timeout, this, [this] {
        if (reply_ && reply_->isRunning()) {
            pastDeadline_ = true;
            reply_->abort();
        }
    });
}

MicroUtilitiesStore::~MicroUtilitiesStore()
{
    if (reply_) {
        reply_->disconnect(this);
        reply_->abort();
    }
}

// ------------------------------------------------------------------ plain properties

void MicroUtilitiesStore::setSelectedTab(UtilityStudioTab tab)
{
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

void MicroUtilitiesStore::setRateStatusNote(std::optional<QString> note)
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
        zones_ = std::move(zones);
        emit zonesChanged();
    }
}

void MicroUtilitiesStore::saveZones() { (void)context_.storage().saveWorldClockZones(zones_); }

void MicroUtilitiesStore::reloadZones() { setZones(sortedBySortOrder(context_.storage().loadWorldClockZones())); }

void MicroUtilitiesStore::addZone(const QString& cityName, const QString& identifier)
{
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
    QList<WorldClockZone> zones = zones_;
    zones.append(std::move(zone));
    setZones(std::move(zones));
    saveZones();
}

void MicroUtilitiesStore::renumberAndSaveZones(QList<WorldClockZone> zones)
{
    for (qsizetype i = 0; i < zones.size(); ++i) {
        zones[i].sortOrder = i;
    }
    setZones(std::move(zones));
    saveZones();
}

void MicroUtilitiesStore::removeZone(const QUuid& id)
{
    QList<WorldClockZone> zones = zones_;
    zones.removeIf([&id](const WorldClockZone& zone) { return zone.id == id; });
    renumberAndSaveZones(std::move(zones));
}

void MicroUtilitiesStore::moveZone(const QList<int>& fromOffsets, int toOffset)
{
    QList<WorldClockZone> moved;
    QList<WorldClockZone> others;
    int destination = std::clamp(toOffset, 0, static_cast<int>(zones_.size()));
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
    renumberAndSaveZones(std::move(others));
}

void MicroUtilitiesStore::resetDefaultZones()
{
    setZones(WorldClockZone::defaultZones());
    saveZones();
}

// ------------------------------------------------------------------ rates

void MicroUtilitiesStore::reloadConfiguration()
{
    reloadZones();
    const CurrencyCache cache = context_.storage().loadCurrencyCache();
    setRatesUpdatedAt(cache.updatedAt);
    context_.mathEngine().updateRates(cache, false);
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
    setIsRefreshingRates(true);
    setRateStatusNote(std::nullopt);
    const std::optional<QUrl> url = RatesServiceAddress::latestRatesUrl(ratesAddress_);
    if (!url) {
        setIsRefreshingRates(false);
        return;
    }
    if (!network_) {
        network_ = std::make_unique<QNetworkAccessManager>();
    }
    QNetworkRequest request(*url);
    request.setTransferTimeout(transferTimeoutMs);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::UserVerifiedRedirectPolicy);
    replyTooLarge_ = false;
    redirectRefused_ = false;
    pastDeadline_ = false;
    QNetworkReply* reply = network_->get(request);
    reply_ = reply;
    watchReply(reply);
    deadline_.start(deadlineMs_);
}

void MicroUtilitiesStore::watchReply(QNetworkReply* reply)
{
    connect(reply, &QNetworkReply::metaDataChanged, this, [this, reply] {
        // An error status is all there is to know: its body is not read. A declared
        // length over the cap is not waited for.
        const bool failed = httpStatus(*reply).value_or(200) >= 400;
        const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
        replyTooLarge_ = replyTooLarge_ || (length.isValid() && length.toLongLong() > FrankfurterPayload::maxBodyBytes);
        if ((failed || replyTooLarge_) && reply->isRunning()) {
            reply->abort();
        }
    });
    connect(reply, &QNetworkReply::downloadProgress, this, [this, reply](qint64 received, qint64) {
        if (received > FrankfurterPayload::maxBodyBytes && reply->isRunning()) {
            replyTooLarge_ = true;
            reply->abort();
        }
    });
    const QUrl asked = reply->url();
    connect(reply, &QNetworkReply::redirected, this, [this, reply, asked](const QUrl& target) {
        // Another origin could serve anything as rates.
        if (RatesServiceAddress::isSameService(target, asked)) {
            emit reply->redirectAllowed();
            return;
        }
        redirectRefused_ = true;
        reply->abort();
    });
    connect(reply, &QNetworkReply::finished, this, [this, reply] { finishRefresh(reply); });
}

void MicroUtilitiesStore::failRefresh(std::optional<QString> note)
{
    setIsLiveRates(false);
    setRateStatusNote(std::move(note));
    setIsRefreshingRates(false);
}

void MicroUtilitiesStore::finishRefresh(QNetworkReply* reply)
{
    reply->deleteLater();
    if (reply != reply_) {
        return;
    }
    reply_ = nullptr;
    // Its thread goes with it: a refresh is rare.
    network_.release()->deleteLater();
    deadline_.stop();
    if (pastDeadline_ || reply->error() == QNetworkReply::TimeoutError) {
        failRefresh(timedOutNote);
        return;
    }
    if (redirectRefused_ || !RatesServiceAddress::isSameService(reply->url(), reply->request().url())) {
        failRefresh(offlineFallbackNote);
        return;
    }
    if (const std::optional<int> status = httpStatus(*reply); status && (*status < 200 || *status > 299)) {
        failRefresh(QStringLiteral("Offline cache (HTTP %1)").arg(*status));
        return;
    }
    if (reply->error() != QNetworkReply::NoError && !replyTooLarge_ && !httpStatus(*reply)) {
        failRefresh(noConnectionNote);
        return;
    }
    if (reply->error() != QNetworkReply::NoError || replyTooLarge_) {
        failRefresh(offlineFallbackNote);
        return;
    }
    const std::optional<FrankfurterPayload> payload =
        FrankfurterPayload::decode(reply->read(FrankfurterPayload::maxBodyBytes + 1));
    if (!payload) {
        failRefresh(offlineFallbackNote);
        return;
    }
    const CurrencyCache cache = payload->mergedOverFallback(IsoDate::nowUtc());
    (void)context_.storage().saveCurrencyCache(cache);
    context_.mathEngine().updateRates(cache, true);
    emit ratesTableChanged();
    setIsLiveRates(true);
    setRatesUpdatedAt(cache.updatedAt);
    setRateStatusNote(QStringLiteral("Live · ") + payload->date);
    setIsRefreshingRates(false);
}

} // namespace qm
