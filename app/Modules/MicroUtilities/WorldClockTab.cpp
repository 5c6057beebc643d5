/*
 * Shows the store's pinned zones as a recycled list of clock rows, under a header button that
 * opens a panel of cities to pin. The tab keeps no zones of its own: clicks go to the store as
 * addZone, removeZone or resetDefaultZones, and its zonesChanged and nowChanged signals lead back
 * to the widgets. The first sets the item count and swaps the list with the empty state; the
 * second gives the rows on screen a new moment. The widgets these slots touch must exist before
 * the signals are connected, hence their place at the end of the constructor.
 */
#include "app/Modules/MicroUtilities/WorldClockTab.hpp"

#include "app/App/TextEntryLimit.hpp"
#include "app/Modules/MicroUtilities/LaterRemoval.hpp"
#include "app/Modules/MicroUtilities/MicroUtilitiesStore.hpp"
#include "app/Modules/MicroUtilities/StudioScroll.hpp"
#include "app/Modules/MicroUtilities/WorldClockRow.hpp"
#include "app/UI/DesignSystem/QuietAppearance.hpp"
#include "app/UI/DesignSystem/QuietButton.hpp"
#include "app/UI/DesignSystem/QuietCard.hpp"
#include "app/UI/DesignSystem/QuietEmptyState.hpp"
#include "app/UI/DesignSystem/QuietLabel.hpp"
#include "app/UI/DesignSystem/RecycledRowList.hpp"
#include "core/I18n/LocalizationManager.hpp"
#include "core/Storage/TextLimits.hpp"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QScrollArea>
#include <QVBoxLayout>

namespace qm {

const QList<WorldClockTab::Candidate>& WorldClockTab::candidates()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid. The order here is the order of the buttons in the panel.
    static const QList<Candidate> list = {
        {QStringLiteral("San Francisco"), QStringLiteral("America/Los_Angeles")},
        {QStringLiteral("New York"), QStringLiteral("America/New_York")},
        {QStringLiteral("London"), QStringLiteral("Europe/London")},
        {QStringLiteral("Paris"), QStringLiteral("Europe/Paris")},
        {QStringLiteral("Zurich"), QStringLiteral("Europe/Zurich")},
        {QStringLiteral("Dubai"), QStringLiteral("Asia/Dubai")},
        {QStringLiteral("Singapore"), QStringLiteral("Asia/Singapore")},
        {QStringLiteral("Hong Kong"), QStringLiteral("Asia/Hong_Kong")},
        {QStringLiteral("Taipei"), QStringLiteral("Asia/Taipei")},
        {QStringLiteral("Tokyo"), QStringLiteral("Asia/Tokyo")},
        {QStringLiteral("Seoul"), QStringLiteral("Asia/Seoul")},
        {QStringLiteral("Sydney"), QStringLiteral("Australia/Sydney")},
    };
    return list;
}

QList<WorldClockTab::Candidate> WorldClockTab::filteredCandidates(const QString& query)
{
    if (query.isEmpty()) {
        return candidates();
    }
    const QString needle = query.toLower();
    QList<Candidate> kept;
    for (const Candidate& candidate : candidates()) {
        // The identifier counts as well as the city: "york" keeps New York, while "europe" keeps
        // London, Paris and Zurich though no city name holds it.
        if (candidate.city.toLower().contains(needle) || candidate.identifier.toLower().contains(needle)) {
            kept << candidate;
        }
    }
    return kept;
}

// The time is that of the zone's stored identifier, not of the machine: Tokyo at 12:00:00 UTC
// gives "Tokyo: 21:00:00".
QString WorldClockTab::copyText(const WorldClockZone& zone, const QDateTime& moment)
{
    return zone.cityName + QStringLiteral(": ")
        + WorldClockRow::formatTime(WorldClockRow::timeZone(zone.timeZoneIdentifier), moment);
}

QString WorldClockTab::text(const char* key) const { return store_.texts().string(QString::fromLatin1(key)); }

// The store is held by reference and must outlive the tab. An empty `copyOutput` is allowed:
// copying then does nothing.
WorldClockTab::WorldClockTab(MicroUtilitiesStore& store, std::function<void(const QString&)> copyOutput,
                             QWidget* parent)
    : QWidget(parent), store_(store), copyOutput_(std::move(copyOutput))
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(12);

    auto* header = new QHBoxLayout();
    header->addWidget(new QuietLabel(text("module.utilities.clock.pinned"), 12.5, QFont::DemiBold,
                                     &QuietAppearance::secondary, this));
    header->addStretch(1);
    auto* add = new QuietButton(QuietButtonStyle::Variant::secondary, text("module.utilities.clock.add_city"), this);
    add->setSymbol(QStringLiteral("plus"), 12);
    // Toggles by the panel's own visibility, so there is no second flag to keep in step.
    connect(add, &QAbstractButton::clicked, this, [this] { setAddPanelShown(!showsAddPanel()); });
    addCity_ = add;
    header->addWidget(add);
    column->addLayout(header);
    column->addWidget(buildAddPanel());

    // The stretches above and below centre the empty state. The box and the list both have stretch
    // 1, and as one is hidden while the other shows, the visible one gets the height left over.
    emptyBox_ = new QWidget(this);
    auto* emptyColumn = new QVBoxLayout(emptyBox_);
    emptyColumn->setContentsMargins(0, 0, 0, 0);
    emptyColumn->addStretch(1);
    empty_ = new QuietEmptyState(
        QStringLiteral("globe"), text("module.utilities.clock.empty_title"),
        text("module.utilities.clock.empty_detail"), text("module.utilities.restore"),
        [this] { store_.resetDefaultZones(); }, emptyBox_);
    emptyColumn->addWidget(empty_);
    emptyColumn->addStretch(1);
    column->addWidget(emptyBox_, 1);

    // The first function makes a row, the second fills it with an item. A row is reused for other
    // zones, so its callbacks take the zone as an argument instead of capturing one here.
    list_ = new RecycledRowList(
        [this](QWidget* parent) -> QWidget* {
            return new WorldClockRow(
                store_.texts(),
                [this](const WorldClockZone& zone) {
                    if (copyOutput_) {
                        // The moment comes from the store, as it does for the rows, and not from
                        // the system clock.
                        copyOutput_(copyText(zone, store_.now()));
                    }
                },
                [this](const WorldClockZone& zone) { store_.removeZone(zone.id); }, parent);
        },
        [this](QWidget* row, int item) {
            // The cast holds because the function above makes WorldClockRow and nothing else.
            // `item` indexes the store's zones, whose number rebuildRows passes to the list.
            static_cast<WorldClockRow*>(row)->showZone(store_.zones().at(item), store_.now());
        },
        8, this);
    column->addWidget(list_, 1);

    connect(&store, &MicroUtilitiesStore::zonesChanged, this, &WorldClockTab::rebuildRows);
    connect(&store, &MicroUtilitiesStore::nowChanged, this, &WorldClockTab::refreshTimes);
    // The signals tell of later changes alone; the zones already in the store are shown by this
    // call.
    rebuildRows();
}

QWidget* WorldClockTab::buildAddPanel()
{
    addPanel_ = new QuietCard(10, 10, this);
    auto* column = addPanel_->vertical(8);
    filter_ = new QLineEdit(addPanel_);
    filter_->setPlaceholderText(text("module.utilities.clock.filter"));
    TextEntryLimit::apply(*filter_, TextLimits::name, store_.toast());
    connect(filter_, &QLineEdit::textChanged, this, &WorldClockTab::rebuildCandidates);
    column->addWidget(filter_);
    QScrollArea* scroll = StudioScroll::horizontal(addPanel_);
    auto* strip = new QWidget(scroll);
    candidateRow_ = new QHBoxLayout(strip);
    candidateRow_->setContentsMargins(0, 0, 0, 0);
    candidateRow_->setSpacing(6);
    // Keeps the buttons together at the leading end; rebuildCandidates inserts them before this
    // stretch.
    candidateRow_->addStretch(1);
    scroll->setWidget(strip);
    // QScrollArea::setWidget turns the widget's background fill on, so this has to come after it.
    strip->setAutoFillBackground(false);
    // A throwaway button gives the height, so the strip stays as tall when the filter matches no
    // city.
    scroll->setFixedHeight(QuietButton(QuietButtonStyle::Variant::subtle, QStringLiteral("X")).sizeHint().height());
    column->addWidget(scroll);
    addPanel_->setVisible(false);
    // Reads filter_ and fills candidateRow_, so both must be set by now.
    rebuildCandidates();
    return addPanel_;
}

void WorldClockTab::setAddPanelShown(bool shown)
{
    addPanel_->setVisible(shown);
    if (shown) {
        filter_->setFocus(Qt::OtherFocusReason);
    }
}

// Asks relative to the tab: isVisible() would be false for an open panel while the tab itself is
// hidden.
bool WorldClockTab::showsAddPanel() const { return addPanel_->isVisibleTo(this); }

void WorldClockTab::rebuildCandidates()
{
    // A click on one of these buttons leads here through filter_->clear(), while that button is
    // still sending its signal; deleting it on the spot would pull it away under its own click.
    for (QAbstractButton* button : std::as_const(candidateButtons_)) {
        removeLater(candidateRow_, button);
    }
    candidateButtons_.clear();
    const QList<Candidate> shown = filteredCandidates(filter_->text());
    for (const Candidate& candidate : shown) {
        auto* button =
            new QuietButton(QuietButtonStyle::Variant::subtle, candidate.city, candidateRow_->parentWidget());
        // The candidate is captured by value because `shown` is gone once this method returns.
        connect(button, &QAbstractButton::clicked, this, [this, candidate] {
            // Not pinned (the toast says why): the panel stays as it was.
            if (!store_.addZone(candidate.city, candidate.identifier)) {
                return;
            }
            // The panel closes and forgets the filter.
            filter_->clear();
            setAddPanelShown(false);
        });
        // The index is the number of buttons placed so far: after three, the next goes in at 3,
        // just before the stretch.
        candidateRow_->insertWidget(static_cast<int>(candidateButtons_.size()), button);
        candidateButtons_ << button;
    }
}

void WorldClockTab::rebuildRows()
{
    list_->setItemCount(static_cast<int>(store_.zones().size()));
    const bool empty = store_.zones().isEmpty();
    emptyBox_->setVisible(empty);
    list_->setVisible(!empty);
}

void WorldClockTab::refreshTimes()
{
    // The zones are unchanged on a tick, so the rows get a new moment and are not filled again.
    for (WorldClockRow* row : rows()) {
        row->setNow(store_.now());
    }
}

QList<WorldClockRow*> WorldClockTab::rows() const
{
    QList<WorldClockRow*> shown;
    for (QWidget* row : list_->shownRows()) {
        shown << static_cast<WorldClockRow*>(row);
    }
    return shown;
}

QAbstractScrollArea* WorldClockTab::list() const { return list_; }

bool WorldClockTab::showsEmptyState() const { return emptyBox_->isVisibleTo(this); }

} // namespace qm
