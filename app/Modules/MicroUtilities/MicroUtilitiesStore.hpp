#pragma once

#include "app/Modules/MicroUtilities/SampledColorRecord.hpp"
#include "app/Modules/MicroUtilities/UtilityStudioTab.hpp"
#include "core/Storage/ListFileRoom.hpp"
#include "core/Storage/SeenFile.hpp"
#include "core/Storage/SpareListBlock.hpp"
#include "core/Storage/WorldClockZone.hpp"

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

namespace qm {

class LocalizationManager;

namespace HttpGet {
struct Result;
}

class ModuleContext;
class SoftWarningToastManager;

// Everything the utility studio shows, for as long as the program runs: the selected tab,
// the calculator's line and history, the currency inputs and the state of the rate
// refresh, the pinned world-clock zones (saved in world_clock_zones.json), the clock the
// world clock draws from and the sampled colours. The exchange rates are fetched from the
// rate service, laid over the built-in table, saved in currency_cache.json and handed to
// the shell's math engine, which does every conversion. Each property has a ...Changed
// signal, emitted only when the value really changes (the history: on every assignment).
// Main thread only.
class MicroUtilitiesStore final : public QObject {
    Q_OBJECT
public:
    struct MathHistoryEntry {
        QString expression;
        QString result;
        bool operator==(const MathHistoryEntry&) const = default;
    };

    // A refresh ends when nothing arrives for this long, and in any case after the deadline.
    static constexpr int transferTimeoutMs = 10'000;
    static constexpr int refreshDeadlineMs = 15'000;

    // `ratesAddress` is the rate service's base address (RatesServiceAddress). The context
    // outlives the store.
    MicroUtilitiesStore(ModuleContext& context, QString ratesAddress, int deadlineMs = refreshDeadlineMs,
                        QObject* parent = nullptr);
    ~MicroUtilitiesStore() override;

    UtilityStudioTab selectedTab() const { return selectedTab_; }
    void setSelectedTab(UtilityStudioTab tab);
    const QString& mathInput() const { return mathInput_; }
    void setMathInput(const QString& text);
    const QList<MathHistoryEntry>& mathHistory() const { return mathHistory_; }
    void setMathHistory(QList<MathHistoryEntry> history);
    const QString& currencyAmountText() const { return currencyAmountText_; }
    void setCurrencyAmountText(const QString& text);
    const QString& fromCurrency() const { return fromCurrency_; }
    void setFromCurrency(const QString& code);
    const QString& toCurrency() const { return toCurrency_; }
    void setToCurrency(const QString& code);
    bool isRefreshingRates() const { return isRefreshingRates_; }
    bool isLiveRates() const { return isLiveRates_; }
    const QDateTime& ratesUpdatedAt() const { return ratesUpdatedAt_; }
    // The UI language of everything the studio shows.
    const LocalizationManager& texts() const;
    // Where the studio's fields say what they left out of a paste.
    SoftWarningToastManager& toast() const;
    // What the last refresh came to, in the UI language; none while refreshing or before.
    std::optional<QString> rateStatusNote() const;
    // The note for one conversion: as above, but after a live refresh a pair whose rates
    // did not both come from the service reads as offline, with the date of the table.
    std::optional<QString> conversionNote(bool isLiveRate) const;
    const QList<WorldClockZone>& zones() const { return zones_; }
    const QDateTime& now() const { return now_; }
    void setNow(const QDateTime& now);
    const std::optional<SampledColorRecord>& sampledColor() const { return sampledColor_; }
    void setSampledColor(std::optional<SampledColorRecord> color);
    const QList<SampledColorRecord>& recentColors() const { return recentColors_; }
    void setRecentColors(QList<SampledColorRecord> colors);

    // --- zones; each change is saved at once (a failed save keeps the change in memory)
    // The stored cities again; a file still as the list in memory has it is not read.
    void reloadZones();
    // False, and nothing changed, when the world-clock file has no room for another (the
    // toast says so).
    bool addZone(const QString& cityName, const QString& identifier);
    // Every zone with that id goes; the rest are renumbered 0…n−1 and saved, also when
    // nothing matched.
    void removeZone(const QUuid& id);
    // The zones at `fromOffsets` move before the zone at `toOffset` of the list as it was
    // (toOffset = count: to the end), keeping their order; then renumbered and saved.
    void moveZone(const QList<int>& fromOffsets, int toOffset);
    void resetDefaultZones();

    // The zones and the stored rate table again (after a backup import); the table goes
    // to the engine as not live, the refresh state stays.
    void reloadConfiguration();

    // The codes of the engine's current table, in plain text order.
    QStringList availableCurrencies() const;

    // Fetches the latest rates unless a fetch is already running. Redirects are followed
    // only within the service's own origin. The outcome arrives later through the rate
    // properties; a failure changes neither the engine's table nor the stored file.
    void refreshFrankfurterRates();
    // The service's host, for the source caption.
    QString ratesHostName() const;

signals:
    void selectedTabChanged();
    void mathInputChanged();
    void mathHistoryChanged();
    void currencyAmountTextChanged();
    void fromCurrencyChanged();
    void toCurrencyChanged();
    void isRefreshingRatesChanged();
    void isLiveRatesChanged();
    void ratesUpdatedAtChanged();
    void rateStatusNoteChanged();
    void zonesChanged();
    void nowChanged();
    void sampledColorChanged();
    void recentColorsChanged();
    // The engine's rate table was replaced (conversions and the offered codes change).
    void ratesTableChanged();

private:
    // The note's text key and the value filled into it.
    struct RateNote {
        QString key;
        QString value;
        bool operator==(const RateNote&) const = default;
    };
    void setZones(QList<WorldClockZone> zones);
    // Numbers the cities 0…n−1 and stores them, `removed` no longer among them.
    void renumberAndSaveZones(QList<WorldClockZone> zones, const QList<WorldClockZone>& removed);
    void saveZones();
    void setIsRefreshingRates(bool refreshing);
    void setIsLiveRates(bool live);
    void setRatesUpdatedAt(const QDateTime& when);
    void setRateStatusNote(std::optional<RateNote> note);
    void finishRefresh(const HttpGet::Result& result, const QUrl& asked);
    void failRefresh(std::optional<RateNote> note);

    ModuleContext& context_;
    const QString ratesAddress_;
    const int deadlineMs_;
    std::unique_ptr<QObject> transfer_; // the fetch in flight

    UtilityStudioTab selectedTab_ = UtilityStudioTab::calculator;
    QString mathInput_;
    QList<MathHistoryEntry> mathHistory_;
    QString currencyAmountText_ = QStringLiteral("100");
    QString fromCurrency_ = QStringLiteral("USD");
    QString toCurrency_ = QStringLiteral("HKD");
    bool isRefreshingRates_ = false;
    bool isLiveRates_ = false;
    QDateTime ratesUpdatedAt_;
    std::optional<RateNote> rateStatusNote_;
    // What zones_ is of the file: as it was last read, or the save of it handed to the
    // writer (before zones_, which is read with it).
    SeenFile zonesSeen_;
    QList<WorldClockZone> zones_;
    // How large the file of the cities is: an added one is tried against its limit alone.
    ListFileRoom<WorldClockZone> room_{PortableStorage::worldClockZonesFilename};
    // Where an edit makes its copy of the list.
    SpareListBlock<WorldClockZone> spare_;
    QDateTime now_;
    std::optional<SampledColorRecord> sampledColor_;
    QList<SampledColorRecord> recentColors_;
};

} // namespace qm
