/*
 * Runs the palette: search field, answer card, list of rows and footer. A change of the text leads
 * to render(), which works out the math answer, asks the searches and has the offered rows matched
 * in the background; with no text it lists them at once. matchArrived() takes the match's answer,
 * and showRows() puts it into the model together with the rows the searches have found. Return,
 * arrows and clicks pass a gate that holds them until the rows answer the present text. Showing
 * the palette resets it, and hiding it lets its rows go.
 */
#include "app/UI/CommandPaletteView.hpp"

#include "app/App/AppCoordinator.hpp"
#include "app/App/CommandPaletteSearch.hpp"
#include "app/App/ModuleRuntimeProtocol.hpp"
#include "app/App/TextEntryLimit.hpp"
#include "app/UI/CommandPalette/CommandPaletteModel.hpp"
#include "app/UI/CommandPalette/CommandPaletteRows.hpp"
#include "app/UI/CommandPalette/MathResultCard.hpp"
#include "app/UI/CommandPalette/MathResultDescription.hpp"
#include "app/UI/CommandPalette/PaletteFooter.hpp"
#include "app/UI/CommandPalette/PaletteItemDelegate.hpp"
#include "app/UI/CommandPalette/PaletteRowMatch.hpp"
#include "app/UI/DesignSystem/FittedPlaceholderLineEdit.hpp"
#include "app/UI/DesignSystem/PlainSymbolButton.hpp"
#include "app/UI/DesignSystem/QuietAppearance.hpp"
#include "app/UI/DesignSystem/QuietDivider.hpp"
#include "app/UI/DesignSystem/QuietEmptyState.hpp"
#include "app/UI/DesignSystem/QuietListView.hpp"
#include "app/UI/DesignSystem/QuietMetrics.hpp"
#include "app/UI/DesignSystem/QuietPalette.hpp"
#include "app/UI/DesignSystem/SymbolView.hpp"
#include "core/Engines/MathCurrencyEngine.hpp"
#include "core/I18n/LocalizationManager.hpp"
#include "core/Modules/ModuleRegistry.hpp"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListView>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QVariantAnimation>

namespace qm {

namespace {

constexpr int paletteWidth = 620;
constexpr int listMaxHeight = 300;
constexpr int listHorizontalPadding = 10;
constexpr int listVerticalPadding = 8;
// A placeholder too long for the field's 16 px may go down to this size rather than lose its end.
constexpr int smallestQueryPixelSize = 11;

QString paletteText(AppCoordinator& coordinator, const char* key)
{
    return coordinator.localization().string(QString::fromLatin1(key));
}

} // namespace

CommandPaletteView::CommandPaletteView(AppCoordinator& coordinator, std::function<void()> onDismiss, QWidget* parent)
    : GlassBackground(Material::hudWindow, BlendingMode::behindWindow, State::active, parent)
    , coordinator_(coordinator)
    , onDismiss_(std::move(onDismiss))
    , searchSymbol_(
          new SymbolView(QStringLiteral("magnifyingglass"), 17, QuietAppearance::colorOf(&QuietPalette::accent), this))
    , query_(new FittedPlaceholderLineEdit(smallestQueryPixelSize, this))
    , clear_(new PlainSymbolButton(QStringLiteral("xmark.circle.fill"), 13, &QuietAppearance::tertiary, this))
    , cardRow_(new QWidget(this))
    , card_(new MathResultCard(cardRow_))
    , model_(new CommandPaletteModel(this))
    , delegate_(new PaletteItemDelegate(*model_, this))
    , match_(new PaletteRowMatch(this))
    , list_(new QuietListView(this))
    , empty_(new QuietEmptyState(QStringLiteral("magnifyingglass"), {}, {}, std::nullopt, {}, this))
    , footer_(new PaletteFooter(this))
    , scroll_(new QVariantAnimation(this))
    , gate_([this] { return rowsAnswer(); })
{
    setObjectName(QStringLiteral("commandPaletteView"));
    setFixedWidth(paletteWidth);
    setCornerRadius(16);

    query_->setFrame(false);
    query_->setFont(QuietAppearance::font(16));
    query_->setAttribute(Qt::WA_MacShowFocusRect, false);
    QPalette fieldPalette = query_->palette();
    fieldPalette.setColor(QPalette::Base, Qt::transparent);
    query_->setPalette(fieldPalette);
    query_->installEventFilter(this);
    TextEntryLimit::apply(*query_, queryLimit, coordinator_.toastManager());
    clear_->setVisible(false);
    // A click on the button must not take the caret out of the field.
    clear_->setFocusPolicy(Qt::NoFocus);

    auto* searchRow = new QHBoxLayout;
    searchRow->setContentsMargins(18, 14, 18, 14);
    searchRow->setSpacing(12);
    searchRow->addWidget(searchSymbol_);
    searchRow->addWidget(query_, 1);
    searchRow->addWidget(clear_);

    auto* cardLayout = new QVBoxLayout(cardRow_);
    cardLayout->setContentsMargins(14, 12, 14, 6);
    cardLayout->addWidget(card_);
    cardRow_->setVisible(false);

    list_->setModel(model_);
    list_->setItemDelegate(delegate_);
    static_cast<QuietListView*>(list_)->setRowMargins(
        QMargins(listHorizontalPadding, listVerticalPadding, listHorizontalPadding, listVerticalPadding));
    // A click on a row of an earlier query's answer does what Return does once the rows answer.
    connect(list_, &QListView::clicked, this, [this](const QModelIndex& index) {
        // While the rows are behind the text, the clicked index is not kept, since another row may
        // stand there once the answer comes; returnNow() goes by the selection instead.
        if (gate_.mustWait())
            gate_.act([this] { returnNow(); });
        else
            runRow(index.row());
    });

    scroll_->setEasingCurve(QuietMetrics::calmSpring());
    scroll_->setDuration(QuietMetrics::calmSpringDurationMs());
    connect(scroll_, &QVariantAnimation::valueChanged, this,
            [this](const QVariant& value) { list_->verticalScrollBar()->setValue(value.toInt()); });

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addLayout(searchRow);
    column->addWidget(new QuietDivider(0.45, this));
    column->addWidget(cardRow_);
    column->addWidget(list_);
    column->addWidget(empty_);
    column->addStretch(1);
    column->addWidget(footer_);

    connect(query_, &QLineEdit::textChanged, this, [this] {
        selectedIndex_ = 0;
        gate_.drop(); // meant for the rows of the text before
        render();
        scrollToHighlighted();
    });
    // Emptying the field changes its text, so this takes the same path as typing.
    connect(clear_, &PlainSymbolButton::clicked, query_, &QLineEdit::clear);
    connect(card_, &MathResultCard::clicked, this, &CommandPaletteView::copyMathResult);
    connect(match_, &PaletteRowMatch::matched, this, &CommandPaletteView::matchArrived);

    auto rerender = [this] { render(); };
    connect(&coordinator_, &AppCoordinator::runtimesChanged, this, [this] {
        watchRuntimes();
        render();
    });
    connect(&coordinator_, &AppCoordinator::cachedSettingsChanged, this, rerender);
    connect(&coordinator_.moduleRegistry(), &ModuleRegistry::enabledModulesChanged, this, rerender);
    connect(&coordinator_.localization(), &LocalizationManager::resolvedLanguageChanged, this, [this] {
        applyTexts();
        render();
    });

    watchRuntimes();
    applyTexts();
    render();
}

CommandPaletteView::~CommandPaletteView()
{
    // Cut here because Qt would do so only in the QObject destructor, after this class's members
    // are gone.
    for (const QMetaObject::Connection& watch : std::as_const(runtimeWatches_))
        disconnect(watch);
}

void CommandPaletteView::watchRuntimes()
{
    // Old connections go first; if kept, a runtime present before and after would call render()
    // twice for one change.
    for (const QMetaObject::Connection& watch : std::as_const(runtimeWatches_))
        disconnect(watch);
    runtimeWatches_.clear();
    for (ModuleRuntimeProtocol* runtime : coordinator_.runtimes()) {
        runtimeWatches_.append(
            connect(runtime, &ModuleRuntimeProtocol::commandPaletteItemsChanged, this, &CommandPaletteView::render));
        if (CommandPaletteSearch* search = runtime->commandPaletteSearch())
            runtimeWatches_.append(
                connect(search, &CommandPaletteSearch::resultsReady, this, &CommandPaletteView::searchResultsArrived));
    }
}

QList<CommandPaletteItem> CommandPaletteView::items() const
{
    QList<CommandPaletteItem> rows;
    for (int row = 0; row < model_->count(); ++row)
        rows.append(model_->item(row));
    return rows;
}

int CommandPaletteView::rowCount() const { return model_->count(); }

CommandPaletteItem CommandPaletteView::row(int index) const { return model_->item(index); }

// Clamps for display without changing selectedIndex_: index 7 with 3 rows gives 2. With no rows it
// gives 0, which is no valid row, so callers look at rowCount() first.
int CommandPaletteView::highlightedIndex() const
{
    const int count = rowCount();
    if (count > 0 && selectedIndex_ >= 0)
        return std::min(selectedIndex_, count - 1);
    return 0;
}

void CommandPaletteView::applyTexts()
{
    const bool rtl = coordinator_.localization().isRTL();
    setLayoutDirection(rtl ? Qt::RightToLeft : Qt::LeftToRight);
    query_->setPlaceholderText(paletteText(coordinator_, "ui.command_palette.placeholder"));
    empty_->setTexts(paletteText(coordinator_, "ui.command_palette.no_results"),
                     paletteText(coordinator_, "ui.command_palette.empty"), std::nullopt);
}

void CommandPaletteView::render()
{
    // Once closed, the palette stays as it is until shown again (its showing renders it):
    // a change of the notes or the links must not redo its rows at every key.
    if (rendering_ || (wasShown_ && !isVisible()))
        return;
    // A signal connected to render() that fires during the steps below finds the flag set and
    // returns, so the function never runs within itself.
    rendering_ = true;
    const QString query = query_->text();
    // Worked out before any rows are shown, because showRows() decides by it whether the empty
    // state may appear.
    mathResult_ = coordinator_.mathEngine().evaluate(query);
    // History rows join when their search answers, the modules' rows when they are
    // matched; an empty query lists them all at once.
    const QString trimmed = query.trimmed();
    for (CommandPaletteSearch* search : CommandPaletteRows::activeSearches(coordinator_, trimmed))
        search->request(trimmed);
    // Held until the next key: what a module made for its list (the texts its rows are
    // found by) serves every key while the palette shows.
    offeredRows_ = CommandPaletteRows::offered(coordinator_, trimmed);
    if (trimmed.isEmpty()) {
        matchedRows_ = offeredRows_;
        // What the first key's match reads is made while the user reads the palette.
        match_->prepare(offeredRows_);
        // Comes after prepare(), which cancels the match for the text before; showRows() asks
        // isMatching() and must not find that one running.
        showRows();
    } else {
        // The rows of the earlier text stay listed until matchArrived() replaces them, so the list
        // does not go blank at each key. The gate keeps the arrows and clicks off them meanwhile.
        match_->request(offeredRows_, trimmed);
        model_->setHighlightedRow(rowCount() > 0 ? highlightedIndex() : -1);
    }

    if (mathResult_)
        card_->setDescription(MathResultDescription::describe(*mathResult_, coordinator_.localization()),
                              paletteText(coordinator_, "ui.command_palette.hint_enter"));
    cardRow_->setVisible(mathResult_.has_value());
    // Nothing found yet is not "nothing found" while a match or a search may find rows.
    empty_->setVisible(rowCount() == 0 && !mathResult_ && !isMatching() && !isSearching());
    clear_->setVisible(!query.isEmpty());
    footer_->setTexts(mathResult_ ? paletteText(coordinator_, "ui.hud.copied_to_clipboard")
                                  : paletteText(coordinator_, "ui.command_palette.hint_enter"),
                      paletteText(coordinator_, "ui.command_palette.hint_esc"));
    rendering_ = false;
}

void CommandPaletteView::showRows()
{
    // A copy, so the rows appended below never enter matchedRows_: a later call starts again from
    // the match alone and lists no history row twice.
    CommandPaletteRowList rows = matchedRows_;
    // Counted before the searches' rows are added. With 5 matched rows, 3 from the history and the
    // settings row, this is 5, and rows 0 to 4 keep their places when further history arrives.
    settledRows_ = rows.size();
    CommandPaletteRows::appendAnswered(rows, coordinator_, query_->text().trimmed());
    model_->setRows(std::move(rows));
    const bool hasRows = rowCount() > 0;
    model_->setHighlightedRow(hasRows ? highlightedIndex() : -1);
    list_->setVisible(hasRows);
    empty_->setVisible(!hasRows && !mathResult_ && !isMatching() && !isSearching());
    updateListHeight();
}

void CommandPaletteView::matchArrived(const QString& query, const CommandPaletteRowList& rows)
{
    if (query != query_->text().trimmed())
        return;
    matchedRows_ = rows;
    showRows();
    scrollToHighlighted();
    // Comes last, so an action held by the gate finds the new rows and highlight in place.
    gate_.answerArrived();
}

bool CommandPaletteView::isMatching() const { return match_->isRunning(); }

// The searches' rows come after the matched ones, so with 4 matched rows a pending search does not
// hold the keys back. With none, the first row may still come from a search, and the answer is
// false until the searches are done.
bool CommandPaletteView::rowsAnswer() const { return !isMatching() && !(settledRows_ == 0 && isSearching()); }

bool CommandPaletteView::isSearching() const
{
    const QString trimmed = query_->text().trimmed();
    const QList<CommandPaletteSearch*> searches = CommandPaletteRows::activeSearches(coordinator_, trimmed);
    return std::any_of(searches.begin(), searches.end(),
                       [&trimmed](CommandPaletteSearch* search) { return !search->results(trimmed); });
}

void CommandPaletteView::searchResultsArrived()
{
    // The match's answer lists the history rows with it.
    if (isMatching() || (wasShown_ && !isVisible()))
        return;
    // A row the user moved to stays selected when history rows appear above it. Only the
    // rows after the settled ones move: the history's and the settings row.
    const qsizetype settled = settledRows_;
    // Taken by id before the rows are replaced, since positions after the settled rows shift.
    std::optional<QString> selectedID;
    if (selectedIndex_ > 0 && rowCount() > 0 && highlightedIndex() >= settled)
        selectedID = row(highlightedIndex()).id;
    showRows();
    // Say 5 rows are settled and the settings row is selected at 5. Two history rows come in; the
    // loop starts at 5 and finds the id at 7. An id that is gone leaves the selected index as it
    // was.
    for (int i = static_cast<int>(std::min(settled, settledRows_)); selectedID && i < rowCount(); ++i) {
        if (row(i).id == *selectedID) {
            setSelectedIndex(i);
            break;
        }
    }
    gate_.answerArrived();
}

void CommandPaletteView::updateListHeight()
{
    // Adds rows only until the limit is reached, so a long list costs no more than a short one.
    // With rows of 54 including the gap, 16 + 5 × 54 = 286 is still short of 300, the sixth brings
    // 340, and the height becomes 300.
    int height = 2 * listVerticalPadding;
    for (int i = 0; i < rowCount() && height < listMaxHeight; ++i)
        height += PaletteItemDelegate::rowHeight(model_->hasSubtitle(i)) + PaletteItemDelegate::rowGap;
    list_->setFixedHeight(std::min(height, listMaxHeight));
}

void CommandPaletteView::setSelectedIndex(int index)
{
    if (index == selectedIndex_)
        return;
    selectedIndex_ = index;
    model_->setHighlightedRow(rowCount() == 0 ? -1 : highlightedIndex());
    scrollToHighlighted();
}

void CommandPaletteView::scrollToHighlighted()
{
    if (rowCount() == 0)
        return;
    const QModelIndex index = model_->index(highlightedIndex());
    QScrollBar* bar = list_->verticalScrollBar();
    const QRect row = list_->visualRect(index);
    // visualRect() counts from the top of the viewport, so the scroll value is added to get the
    // place in the list; half the viewport is taken off to centre the row. A value of 100, a
    // centre of 270 and a viewport of 300 give 220, which is then clamped to the bar's range.
    const int target =
        std::clamp(bar->value() + row.center().y() - list_->viewport()->height() / 2, bar->minimum(), bar->maximum());
    // A running animation would go on moving the bar towards the old target.
    scroll_->stop();
    if (target == bar->value())
        return;
    if (!isVisible()) {
        bar->setValue(target);
        return;
    }
    scroll_->setStartValue(bar->value());
    scroll_->setEndValue(target);
    scroll_->start();
}

// Copying the answer needs no rows, so it need not wait. It does go through the gate when an
// action is held there: a Down still waiting may move the selection off the first row.
void CommandPaletteView::handleReturn()
{
    // On the first row Return copies the answer card, whatever rows come.
    if (!gate_.isHolding() && mathResult_ && selectedIndex_ == 0 && !query_->text().trimmed().isEmpty()) {
        copyMathResult();
        return;
    }
    gate_.act([this] { returnNow(); });
}

// Decides by the selection and the rows at the moment it runs, which for a held Return is after
// the answer came. The card wins on the first row or when there are no rows.
void CommandPaletteView::returnNow()
{
    const int count = rowCount();
    if (mathResult_ && !query_->text().trimmed().isEmpty() && (count == 0 || selectedIndex_ == 0)) {
        copyMathResult();
        return;
    }
    if (count == 0)
        return;
    runRow(std::clamp(selectedIndex_, 0, count - 1));
}

bool CommandPaletteView::moveSelection(int delta)
{
    const int count = rowCount();
    if (count == 0)
        return false;
    // Wraps at both ends. Up from row 0 of 5 gives -1 % 5 = -1, which adding 5 turns into 4; Down
    // from row 4 gives 0.
    setSelectedIndex(((selectedIndex_ + delta) % count + count) % count);
    return true;
}

void CommandPaletteView::runRow(int row)
{
    if (row < 0 || row >= rowCount())
        return;
    // The dismissal may replace this view; keep the action.
    const std::function<void()> action = this->row(row).action;
    if (onDismiss_)
        onDismiss_();
    if (action)
        action();
}

// Builds the settings row afresh for its action, so the shortcut works also when that row is not
// listed.
void CommandPaletteView::openSettingsRow()
{
    const std::function<void()> open =
        CommandPaletteRows::settingsRow(coordinator_.localization(), QPointer<AppCoordinator>(&coordinator_)).action;
    if (onDismiss_)
        onDismiss_();
    open();
}

void CommandPaletteView::copyMathResult()
{
    if (!mathResult_)
        return;
    const QString value = MathResultDescription::describe(*mathResult_, coordinator_.localization()).copyValue;
    // The callback is held locally and called last, after the copying, because the dismissal may
    // replace this view.
    const std::function<void()> dismiss = onDismiss_;
    coordinator_.copyToClipboard(value, true);
    if (dismiss)
        dismiss();
}

bool CommandPaletteView::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != query_ || event->type() != QEvent::KeyPress)
        return GlassBackground::eventFilter(watched, event);
    const auto* key = static_cast<QKeyEvent*>(event);
    switch (key->key()) {
    case Qt::Key_Up:
    case Qt::Key_Down: {
        const int delta = key->key() == Qt::Key_Up ? -1 : 1;
        if (!gate_.mustWait())
            return moveSelection(delta); // passed on when there are no rows
        // Held, the step is taken on the rows that answer the text, not on those still shown.
        gate_.act([this, delta] { moveSelection(delta); });
        return true;
    }
    case Qt::Key_Return:
    case Qt::Key_Enter:
        handleReturn();
        return true;
    case Qt::Key_Comma:
        // Control must be the sole modifier; a plain comma is text for the field.
        if (HotkeyDescriptor::carbonModifiers(key->modifiers()) != HotkeyDescriptor::controlMask)
            return false;
        openSettingsRow();
        return true;
    case Qt::Key_Escape:
        if (onDismiss_) {
            // A copy keeps the function alive while it runs, even if it destroys this view.
            const std::function<void()> dismiss = onDismiss_;
            dismiss();
        }
        return true;
    default:
        return false;
    }
}

void CommandPaletteView::showEvent(QShowEvent* event)
{
    GlassBackground::showEvent(event);
    wasShown_ = true;
    // Every opening starts empty with the first row selected and the caret in the field.
    {
        // Blocked, or clearing would run the textChanged handler and render before the data is
        // refreshed.
        const QSignalBlocker blocker(query_);
        query_->clear();
    }
    selectedIndex_ = 0;
    // The refresh may raise signals connected to render(); with the flag set they do nothing, and
    // the one call below does the work.
    rendering_ = true;
    coordinator_.refreshControlCenterData();
    rendering_ = false;
    render();
    query_->setFocus(Qt::OtherFocusReason);
}

void CommandPaletteView::hideEvent(QHideEvent* event)
{
    GlassBackground::hideEvent(event);
    // Closed, the palette holds nothing of the user's lists: the rows, the texts they were
    // found by and the searches' last answers go, and the next opening lists them afresh.
    match_->cancel();
    gate_.drop();
    offeredRows_ = {};
    matchedRows_ = {};
    model_->setRows({});
    for (ModuleRuntimeProtocol* runtime : coordinator_.runtimes())
        if (CommandPaletteSearch* search = runtime->commandPaletteSearch())
            search->release();
}

} // namespace qm
