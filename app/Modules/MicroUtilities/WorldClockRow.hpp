#pragma once

#include "app/Modules/MicroUtilities/StudioSurface.hpp"
#include "core/Storage/WorldClockZone.hpp"

#include <QDateTime>
#include <QTimeZone>
#include <functional>

class QAbstractButton;

namespace qm {

class LocalizationManager;

class QuietLabel;

// One pinned city: its name with the offset from this machine's zone, the date and the
// zone identifier, the time to the second, and copy and remove buttons. The list shows a
// row for each city on screen, and a row shows city after city as the list scrolls.
class WorldClockRow final : public StudioSurface {
    Q_OBJECT
public:
    using ZoneAction = std::function<void(const WorldClockZone&)>;

    // `texts` outlives the row; the buttons act on the city the row shows when clicked.
    WorldClockRow(const LocalizationManager& texts, ZoneAction onCopy, ZoneAction onDelete, QWidget* parent = nullptr);

    // Shows the city at the moment.
    void showZone(const WorldClockZone& zone, const QDateTime& now);
    // Redraws the texts for another moment.
    void setNow(const QDateTime& now);

    // The zone of the identifier; this machine's zone for an identifier no database knows.
    static QTimeZone timeZone(const QString& identifier);
    // "HH:mm:ss" and "EEE, MMM d" in English whatever the user's locale, 24-hour clock.
    static QString formatTime(const QTimeZone& zone, const QDateTime& moment);
    static QString formatDate(const QTimeZone& zone, const QDateTime& moment);
    // Against `local` (not GMT): "Local", "+8h", "-5h", or one decimal off the whole hour
    // ("+5.5h", "-3.5h"), in the UI language.
    static QString formatOffset(const QTimeZone& zone, const QDateTime& moment, const LocalizationManager& texts,
                                const QTimeZone& local = QTimeZone::systemTimeZone());

    // --- parts, for tests
    const WorldClockZone& zone() const { return zone_; }
    QString shownTime() const;
    QString shownOffset() const;
    QString shownDetail() const;
    QAbstractButton* copyButton() const { return copy_; }
    QAbstractButton* deleteButton() const { return delete_; }

private:
    WorldClockZone zone_;
    QTimeZone timeZone_;
    const LocalizationManager& texts_;
    QuietLabel* city_ = nullptr;
    QuietLabel* offset_ = nullptr;
    QuietLabel* detail_ = nullptr;
    QuietLabel* time_ = nullptr;
    QAbstractButton* copy_ = nullptr;
    QAbstractButton* delete_ = nullptr;
};

} // namespace qm
