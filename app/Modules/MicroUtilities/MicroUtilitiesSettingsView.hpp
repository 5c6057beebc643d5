#pragma once

#include <QList>
#include <QPointer>
#include <QWidget>

class QAbstractButton;

namespace qm {

class LocalizationManager;

class MicroUtilitiesModuleRuntime;
class QuietButton;
class QuietLabel;
class RecycledRowColumn;

// The studio's settings page: open the studio or the colour sampler, the state of the
// exchange rates with a refresh, and the pinned world-clock cities with a reset and a
// delete for each, made for the cities in view only. It holds nothing of its own: everything is the studio store's.
class MicroUtilitiesSettingsView final : public QWidget {
    Q_OBJECT
public:
    explicit MicroUtilitiesSettingsView(MicroUtilitiesModuleRuntime& runtime, QWidget* parent = nullptr);

    // The store's note, else what kind of table is in use.
    static QString rateStatusText(const std::optional<QString>& note, bool isLiveRates,
                                  const LocalizationManager& texts);

    // --- parts, for tests
    QAbstractButton* openStudioButton() const { return openStudio_; }
    QAbstractButton* pickColorButton() const { return pickColor_; }
    QAbstractButton* refreshButton() const;
    QString shownRateStatus() const;
    QString zonesHeading() const;
    QAbstractButton* resetButton() const { return reset_; }
    int zoneRowCount() const;
    // The delete button of the row showing the `index`th city, the page scrolled to it.
    QAbstractButton* zoneDeleteButton(int index) const;

private:
    QString text(const char* key) const;
    QWidget* buildLauncherCard();
    QWidget* buildRatesCard();
    QWidget* buildZonesCard();
    void refreshRates();
    void showZones();
    void removeZoneOf(const QWidget* row);

    QPointer<MicroUtilitiesModuleRuntime> runtime_;
    const LocalizationManager& texts_; // outlives the runtime
    QAbstractButton* openStudio_ = nullptr;
    QAbstractButton* pickColor_ = nullptr;
    QuietLabel* rateStatus_ = nullptr;
    QuietButton* refresh_ = nullptr;
    QuietLabel* zonesHeading_ = nullptr;
    QAbstractButton* reset_ = nullptr;
    RecycledRowColumn* zoneRows_ = nullptr; // the rows of the cities in view
};

} // namespace qm
