#pragma once

#include <QList>
#include <QString>
#include <QWidget>
#include <functional>
#include <utility>

class QAbstractButton;
class QAbstractScrollArea;
class QLineEdit;
class QHBoxLayout;

namespace qm {

class MicroUtilitiesStore;
class QuietEmptyState;
class QuietCard;
class RecycledRowList;
class WorldClockRow;
struct WorldClockZone;

// The world clock: one row per pinned city with its time to the second, redrawn by the
// studio's one-second clock; "Add City" opens a filtered list of twelve cities; an empty
// list offers the default cities again. Only the rows on screen exist and tick.
class WorldClockTab final : public QWidget {
    Q_OBJECT
public:
    struct Candidate {
        QString city;
        QString identifier;
    };
    static const QList<Candidate>& candidates();
    // Every candidate whose city or identifier contains the query in any letter case (the
    // query untrimmed); all of them for an empty query.
    static QList<Candidate> filteredCandidates(const QString& query);
    // "<city>: HH:mm:ss".
    static QString copyText(const WorldClockZone& zone, const QDateTime& moment);

    WorldClockTab(MicroUtilitiesStore& store, std::function<void(const QString&)> copyOutput,
                  QWidget* parent = nullptr);

    // --- parts, for tests
    QAbstractButton* addCityButton() const { return addCity_; }
    bool showsAddPanel() const;
    QLineEdit* filterField() const { return filter_; }
    QList<QAbstractButton*> candidateButtons() const { return candidateButtons_; }
    // The rows on screen, top to bottom.
    QList<WorldClockRow*> rows() const;
    QAbstractScrollArea* list() const;
    bool showsEmptyState() const;
    QuietEmptyState* emptyState() const { return empty_; }

private:
    QString text(const char* key) const;
    QWidget* buildAddPanel();
    void rebuildCandidates();
    void rebuildRows();
    void refreshTimes();
    void setAddPanelShown(bool shown);

    MicroUtilitiesStore& store_;
    std::function<void(const QString&)> copyOutput_;
    QAbstractButton* addCity_ = nullptr;
    QuietCard* addPanel_ = nullptr;
    QLineEdit* filter_ = nullptr;
    QHBoxLayout* candidateRow_ = nullptr;
    QList<QAbstractButton*> candidateButtons_;
    QWidget* emptyBox_ = nullptr;
    QuietEmptyState* empty_ = nullptr;
    RecycledRowList* list_ = nullptr;
};

} // namespace qm
