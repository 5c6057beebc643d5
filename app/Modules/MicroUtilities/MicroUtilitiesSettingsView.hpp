#pragma once

#include <QList>
#include <QPointer>
#include <QWidget>

class QAbstractButton;
class QVBoxLayout;

namespace qm {

class LocalizationManager;

class MicroUtilitiesModuleRuntime;
class QuietButton;
class QuietLabel;

// The studio's settings page: open the studio or the colour sampler, the state of the
// exchange rates with a refresh, and the pinned world-clock cities with a reset and a
// delete for each. It holds nothing of its own: everything is the studio store's.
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
    int zoneRowCount() const { return static_cast<int>(zoneDeletes_.size()); }
    QAbstractButton* zoneDeleteButton(int row) const { return zoneDeletes_.value(row); }

private:
    QString text(const char* key) const;
    QWidget* buildLauncherCard();
    QWidget* buildRatesCard();
    QWidget* buildZonesCard();
    void refreshRates();
    void rebuildZones();

    QPointer<MicroUtilitiesModuleRuntime> runtime_;
    const LocalizationManager& texts_; // outlives the runtime
    QAbstractButton* openStudio_ = nullptr;
    QAbstractButton* pickColor_ = nullptr;
    QuietLabel* rateStatus_ = nullptr;
    QuietButton* refresh_ = nullptr;
    QuietLabel* zonesHeading_ = nullptr;
    QAbstractButton* reset_ = nullptr;
    QVBoxLayout* zoneRows_ = nullptr;
    QList<QWidget*> zoneRowWidgets_;
    QList<QAbstractButton*> zoneDeletes_;
};

} // namespace qm
