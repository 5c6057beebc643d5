/*
 * Shows the history panel: a search field and filter chips above a list with a preview beside it,
 * and key hints with a count below. The store holds the query, the filter, the results and the
 * selection; the view writes the user's input into it and redraws on its signals. The search field
 * takes the focus on opening, and an event filter on it lets the keyboard steer the list. Key
 * actions and chip choices pass through gate_, which holds them while a search runs; a new query
 * or hiding the panel drops them.
 */
#include "app/Modules/Clipboard/ClipboardPopoverView.hpp"

#include "app/App/TextEntryLimit.hpp"
#include "app/Modules/Clipboard/ClipboardFilterChip.hpp"
#include "app/Modules/Clipboard/ClipboardHistoryModel.hpp"
#include "app/Modules/Clipboard/ClipboardImageLoader.hpp"
#include "app/Modules/Clipboard/ClipboardItemRowDelegate.hpp"
#include "app/Modules/Clipboard/ClipboardPreviewPane.hpp"
#include "app/Modules/Clipboard/ClipboardStore.hpp"
#include "app/Modules/Clipboard/PinnedLimitNotice.hpp"
#include "app/UI/DesignSystem/PlainSymbolButton.hpp"
#include "app/UI/DesignSystem/QuietAppearance.hpp"
#include "app/UI/DesignSystem/QuietDivider.hpp"
#include "app/UI/DesignSystem/QuietEmptyState.hpp"
#include "app/UI/DesignSystem/QuietLabel.hpp"
#include "app/UI/DesignSystem/QuietListView.hpp"
#include "app/UI/DesignSystem/QuietMetrics.hpp"
#include "app/UI/DesignSystem/QuietPalette.hpp"
#include "app/UI/DesignSystem/SymbolView.hpp"
#include "core/Engines/ShortcutText.hpp"
#include "core/I18n/LocalizationManager.hpp"
#include "core/Storage/TextLimits.hpp"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListView>
#include <QScrollBar>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <QVariantAnimation>

namespace qm {

namespace {

constexpr int listInset = 8;

// The body's pages.
enum BodyPage {
    // The values are page indexes of body_, so they must keep the order in which the constructor
    // adds the pages.
    emptyBody,
    listBody,
    searchingBody
};

} // namespace

// Several members are built from others: delegate_ dereferences model_, and preview_ is given
// onPaste_. The class must therefore declare model_ and onPaste_ ahead of them, since members are
// initialised in declaration order. The widgets created here without a parent get one when they
// are added to a layout or to the stack.
ClipboardPopoverView::ClipboardPopoverView(ClipboardStore& store, ClipboardImageLoader& images,
                                           ApplicationNames& applicationNames, const LocalizationManager& localization,
                                           SoftWarningToastManager& toast, PasteHandler onPaste,
                                           std::function<void()> onDismiss, QWidget* parent)
    : GlassBackground(Material::hudWindow, BlendingMode::behindWindow, State::active, parent)
    , store_(store)
    , texts_(localization)
    , onPaste_(std::move(onPaste))
    , onDismiss_(std::move(onDismiss))
    , search_(new QLineEdit(this))
    , clear_(new PlainSymbolButton(QStringLiteral("xmark.circle.fill"), 13, &QuietAppearance::tertiary, this))
    , body_(new QStackedWidget(this))
    , empty_(new QuietEmptyState(QStringLiteral("doc.on.clipboard"),
                                 localization.string(QStringLiteral("module.clipboard.panel.empty_title")),
                                 localization.string(QStringLiteral("module.clipboard.panel.empty_detail"))))
    , searching_(new QuietEmptyState(QStringLiteral("magnifyingglass"),
                                     localization.string(QStringLiteral("module.clipboard.panel.searching")), {}))
    , model_(new ClipboardHistoryModel(store, localization, this))
    , delegate_(new ClipboardItemRowDelegate(*model_, images, this))
    , list_(new QuietListView)
    , preview_(new ClipboardPreviewPane(store, images, applicationNames, localization, onPaste_))
    , count_(new QuietLabel({}, 11, QFont::Normal, &QuietAppearance::tertiary, this))
    , scroll_(new QVariantAnimation(this))
    , gate_([&store] { return !store.isSearching(); })
{
    setObjectName(QStringLiteral("clipboardPopoverView"));
    setFixedSize(contentSize);
    setCornerRadius(16);
    setLayoutDirection(localization.isRTL() ? Qt::RightToLeft : Qt::LeftToRight);

    // Header: search row and chips.
    search_->setFrame(false);
    TextEntryLimit::apply(*search_, TextLimits::target, toast);
    search_->setFont(QuietAppearance::font(14.5));
    search_->setPlaceholderText(localization.string(QStringLiteral("module.clipboard.panel.search_placeholder")));
    QPalette fieldPalette = search_->palette();
    fieldPalette.setColor(QPalette::Base, Qt::transparent);
    search_->setPalette(fieldPalette);
    // Filled in before textChanged is connected, so a query the store still holds is shown without
    // being searched again. The clear button's visibility is set separately at the end for the
    // same reason.
    search_->setText(store_.searchQuery());
    // The filter sees each key before the field does, so the arrows, Return and Escape can act on
    // the list while other keys go on as typing.
    search_->installEventFilter(this);
    // A click on the button must not take the focus from the field, or the keys handled by the
    // filter would stop arriving.
    clear_->setFocusPolicy(Qt::NoFocus);
    clear_->setAccessibleName(localization.string(QStringLiteral("module.clipboard.panel.clear_search")));
    auto* searchRow = new QHBoxLayout;
    searchRow->setSpacing(10);
    auto* glass =
        new SymbolView(QStringLiteral("magnifyingglass"), 15, QuietAppearance::colorOf(&QuietPalette::accent), this);
    searchRow->addWidget(glass, 0, Qt::AlignVCenter);
    searchRow->addWidget(search_, 1, Qt::AlignVCenter);
    searchRow->addWidget(clear_, 0, Qt::AlignVCenter);
    auto* chipRow = new QHBoxLayout;
    chipRow->setSpacing(6);
    for (ClipboardFilterKind kind : allClipboardFilterKinds) {
        auto* chip = new ClipboardFilterChip(kind, localization, this);
        connect(chip, &ClipboardFilterChip::clicked, this, [this, chip] { chooseFilter(chip); });
        chipRow->addWidget(chip);
        chips_ << chip;
    }
    chipRow->addStretch(1);
    auto* header = new QVBoxLayout;
    header->setContentsMargins(16, 12, 16, 12);
    header->setSpacing(10);
    header->addLayout(searchRow);
    header->addLayout(chipRow);
    header->addWidget(new PinnedLimitNotice(store, localization, 11, this));

    // Body: the empty state, the list beside the preview, or word of a search still running.
    list_->setModel(model_);
    list_->setItemDelegate(delegate_);
    list_->setUniformItemSizes(true); // rows are laid out without reading them
    // An item view receives its mouse events on the viewport, so a filter on list_ itself would
    // miss the presses and double-clicks.
    list_->viewport()->installEventFilter(this);
    static_cast<QuietListView*>(list_)->setRowMargins(QMargins(listInset, listInset, listInset, listInset));
    list_->setFixedWidth(listWidth);
    auto* split = new QWidget;
    auto* splitRow = new QHBoxLayout(split);
    splitRow->setContentsMargins(0, 0, 0, 0);
    splitRow->setSpacing(0);
    splitRow->addWidget(list_);
    auto* rule = new QuietDivider(0.45, split);
    rule->setFixedWidth(1);
    splitRow->addWidget(rule);
    splitRow->addWidget(preview_, 1);
    // Equal stretches above and below keep the state in the middle of a page of any height.
    const auto centred = [](QWidget* state) {
        auto* page = new QWidget;
        auto* column = new QVBoxLayout(page);
        column->addStretch(1);
        column->addWidget(state);
        column->addStretch(1);
        return page;
    };
    // These three calls fix the page indexes that BodyPage names; a page added between them would
    // shift the ones after it.
    body_->addWidget(centred(empty_)); // emptyBody
    body_->addWidget(split);           // listBody
    body_->addWidget(centred(searching_));
    // A double-click on a row the search has just taken away pastes what the answer selects.
    body_->widget(searchingBody)->installEventFilter(this);

    // Footer: key hints and the count.
    auto* footer = new QHBoxLayout;
    footer->setContentsMargins(16, 8, 16, 8);
    footer->setSpacing(14);
    const auto footerHint = [&localization](const QString& key, const QString& keys) {
        return localization.string(key, {{QStringLiteral("keys"), keys}});
    };
    for (const QString& hint :
         {footerHint(QStringLiteral("module.clipboard.panel.hint_paste"), ShortcutText::forDisplay(u"↩")),
          footerHint(QStringLiteral("module.clipboard.panel.hint_plain"), ShortcutText::forDisplay(u"⇧↩")),
          footerHint(QStringLiteral("module.clipboard.panel.hint_navigate"), QStringLiteral("↑↓")),
          footerHint(QStringLiteral("module.clipboard.panel.hint_close"), ShortcutText::forDisplay(u"⎋"))})
        footer->addWidget(new QuietLabel(hint, 11, QFont::Normal, &QuietAppearance::secondary, this));
    footer->addStretch(1);
    footer->addWidget(count_);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addLayout(header);
    column->addWidget(new QuietDivider(0.45, this));
    column->addWidget(body_, 1);
    column->addWidget(new QuietDivider(0.45, this));
    column->addLayout(footer);

    scroll_->setEasingCurve(QuietMetrics::calmSpring());
    scroll_->setDuration(QuietMetrics::calmSpringDurationMs());
    // The animation only produces numbers; each one is written to the scroll bar here, which is
    // what moves the list.
    connect(scroll_, &QVariantAnimation::valueChanged, this,
            [this](const QVariant& value) { list_->verticalScrollBar()->setValue(value.toInt()); });

    // Every edit searches at once; no debounce. Keys still waiting were meant for the
    // answer to the text before.
    connect(search_, &QLineEdit::textChanged, this, [this](const QString& text) {
        // Dropping comes before the refresh, so that keys meant for the old text cannot act on the
        // new text's answer, however soon it arrives.
        gate_.drop();
        store_.setSearchQuery(text);
        store_.refresh();
        clear_->setVisible(!text.isEmpty());
    });
    // Clearing the field emits textChanged, so the button takes the same path as an edit and needs
    // no search call of its own.
    connect(clear_, &PlainSymbolButton::clicked, search_, &QLineEdit::clear);
    connect(&store_, &ClipboardStore::filteredItemsChanged, this, &ClipboardPopoverView::render);
    connect(&store_, &ClipboardStore::selectedFilterChanged, this, &ClipboardPopoverView::render);
    connect(&store_, &ClipboardStore::selectedItemIDChanged, this, &ClipboardPopoverView::selectionChanged);
    // The order matters: render first brings up the right page and holds a selection, and only
    // then are the waiting actions told of the answer, so a waiting Return or arrow key starts
    // from the new results.
    connect(&store_, &ClipboardStore::searchingChanged, this, [this] {
        render();
        gate_.answerArrived();
    });
    // A copy made while the panel shows: the next keystroke finds its index ready too.
    connect(&store_, &ClipboardStore::snapshotChanged, this, [this] {
        // While the panel is hidden the index is left alone; showEvent prepares it at the next
        // opening.
        if (isVisible())
            store_.prepareSearch();
    });
    // A picture can finish loading after its row was painted, so the visible rows are painted
    // again once one arrives.
    connect(&images, &ClipboardImageLoader::loaded, list_->viewport(), qOverload<>(&QWidget::update));
    clear_->setVisible(!store_.searchQuery().isEmpty());
    // The panel is still hidden here, so these calls fill in the page, the count, the chips and
    // the preview but do not make the store hold a selection; showEvent does that.
    render();
    selectionChanged();
}

ClipboardPopoverView::~ClipboardPopoverView() = default;

// Redraws everything that depends on the store's results, filter or search state. It reads the
// store afresh each time, so it may be called repeatedly and in any order with the other slots.
void ClipboardPopoverView::render()
{
    // Held before anything is read, so that the selection drawn further down is the one that
    // stays.
    if (isVisible())
        store_.holdSelection();
    const qsizetype count = store_.filteredCount();
    const bool searching = store_.isSearching();
    // A running search wins over the count: no rows or number from the previous answer are shown,
    // and a count of 0 is not reported as an empty history too early.
    body_->setCurrentIndex(searching ? searchingBody : count == 0 ? emptyBody : listBody);
    count_->setText(searching ? QString() : texts_.plural(QStringLiteral("module.clipboard.count.items"), count));
    for (ClipboardFilterChip* chip : std::as_const(chips_))
        chip->setSelected(chip->kind() == store_.selectedFilter());
    showSelection();
    keepSelectionInView();
}

// Passes the selection to the delegate, which marks the row, and to the preview. Without a
// selection the mark is removed, while the preview is left as it was.
void ClipboardPopoverView::showSelection()
{
    const auto selected = store_.selectedItem();
    delegate_->setSelectedID(selected ? std::optional(selected->id) : std::nullopt);
    // Hidden behind the empty state, the preview keeps its entry: typing back to a listed
    // one then costs no new preview.
    if (selected)
        preview_->setItem(selected);
    list_->viewport()->update();
}

// Scrolls only when the selected row is not wholly visible, so a refresh of the results does not
// move a list the user is looking at. While hidden it does nothing, because the list has no final
// height yet; showEvent calls it again.
void ClipboardPopoverView::keepSelectionInView()
{
    const auto index = store_.selectedIndex();
    if (!index || !isVisible())
        return;
    // Lays the list out first when it waits to be.
    const QRect row = list_->visualRect(model_->index(static_cast<int>(*index)));
    // The whole rectangle must lie inside the viewport, so a row cut off at an edge is scrolled to
    // as well. The jump is immediate because the results changed, not the user's choice.
    if (!list_->viewport()->rect().contains(row))
        scrollToSelection(false);
}

// Follows a change of the selected id. A selection lost while rows are listed is replaced first,
// and the drawing is left to the call that the replacement brings about; with no rows the empty
// selection is simply drawn.
void ClipboardPopoverView::selectionChanged()
{
    // While shown, the highlighted row is the chosen one: a dropped choice moves to the first.
    if (isVisible() && !store_.selectedItemID() && store_.filteredCount() > 0) {
        store_.holdSelection(); // back here with its id
        return;
    }
    showSelection();
    if (store_.selectedItemID())
        scrollToSelection(true);
}

// Centres the selected row as far as the scroll range allows. The sum relies on all rows having
// the same height and on the scroll bar counting pixels.
void ClipboardPopoverView::scrollToSelection(bool animated)
{
    const auto index = store_.selectedIndex();
    if (!index)
        return;
    const int rowHeight = ClipboardItemRowDelegate::rowHeight() + ClipboardItemRowDelegate::rowGap;
    QScrollBar* bar = list_->verticalScrollBar();
    const int viewport = list_->viewport()->height();
    // With rows of 50 and a viewport of 350, index 10 gives 500 - 150 = 350, which leaves equal
    // space above and below the row. Index 1 gives 50 - 150 = -100, which is clamped to the bar's
    // minimum.
    const int target =
        std::clamp(static_cast<int>(*index) * rowHeight - (viewport - rowHeight) / 2, bar->minimum(), bar->maximum());
    if (target == bar->value())
        return;
    // An earlier animation still running would overwrite the position set below with its next
    // value.
    scroll_->stop();
    if (!animated || !isVisible()) {
        bar->setValue(target);
        return;
    }
    // Starting from the bar's present value lets a new target take over in mid-scroll without a
    // jump.
    scroll_->setStartValue(bar->value());
    scroll_->setEndValue(target);
    scroll_->start();
}

// Moves the selection by delta rows and wraps at both ends. Only the store is changed; its signal
// leads to selectionChanged, which redraws and scrolls.
void ClipboardPopoverView::moveSelection(int delta)
{
    const qsizetype count = store_.filteredCount();
    if (count == 0)
        return;
    // With nothing selected the move counts from row 0, so Down chooses row 1 if there is one.
    const qsizetype current = store_.selectedIndex().value_or(0);
    // Adding count covers a negative remainder, which C++ gives for a negative dividend. With 5
    // rows, Up from row 0 gives -1, then 4, the last row; Down from row 4 gives 5 % 5 = 0.
    const qsizetype next = ((current + delta) % count + count) % count;
    store_.setSelectedItemID(store_.filteredItem(next).id);
}

void ClipboardPopoverView::chooseFilter(ClipboardFilterChip* chip)
{
    // The filter is set before the gate is asked, so if the change starts a search, the choice of
    // the first entry waits for its answer.
    store_.setSelectedFilter(chip->kind());
    // Also for the chip already chosen: back to the first entry (of the answer).
    gate_.act([this] {
        if (store_.filteredCount() > 0)
            store_.setSelectedItemID(store_.filteredItem(0).id);
    });
}

bool ClipboardPopoverView::showsEmptyState() const { return body_->currentIndex() == emptyBody; }

bool ClipboardPopoverView::showsSearching() const { return body_->currentIndex() == searchingBody; }

QWidget* ClipboardPopoverView::searchingPage() const { return body_->widget(searchingBody); }

QString ClipboardPopoverView::footerCount() const { return count_->text(); }

// Returns true when the key is used up here and must not reach the search field. The arrows are
// used up even with an empty list, so they never move the text cursor.
bool ClipboardPopoverView::handleKey(QKeyEvent* key)
{
    switch (key->key()) {
    case Qt::Key_Escape:
        if (onDismiss_)
            onDismiss_();
        return true;
    case Qt::Key_Up:
    case Qt::Key_Down: {
        const int delta = key->key() == Qt::Key_Up ? -1 : 1;
        gate_.act([this, delta] { moveSelection(delta); });
        return true;
    }
    case Qt::Key_Return:
    case Qt::Key_Enter: {
        const bool plainText = key->modifiers().testFlag(Qt::ShiftModifier);
        // With no search running, the result tells whether there was an entry to paste, and Return
        // passes on to the field when there was none. During a search that is not known yet, so
        // the key is taken at once and the paste reads the selection only when it runs.
        if (!gate_.mustWait())
            return pasteSelected(plainText);
        gate_.act([this, plainText] { pasteSelected(plainText); });
        return true;
    }
    default:
        return false;
    }
}

// Returns whether an entry was selected, not whether a paste succeeded; the handler reports
// nothing back.
bool ClipboardPopoverView::pasteSelected(bool plainText)
{
    const auto selected = store_.selectedItem();
    if (!selected)
        return false;
    if (onPaste_)
        onPaste_(*selected, plainText);
    return true;
}

// Returns true only for a press on the pin button, which then neither selects the row nor reaches
// the list. A press elsewhere on a row selects it in the store and still goes on to the list.
bool ClipboardPopoverView::handleListPress(QMouseEvent* press)
{
    if (press->button() != Qt::LeftButton)
        return false;
    const QModelIndex index = list_->indexAt(press->position().toPoint());
    if (!index.isValid())
        return false;
    const ClipboardItem& item = model_->item(index.row());
    const QRect rowRect = list_->visualRect(index);
    // The pin button shows on a pinned row, and on any row under the pointer.
    if (ClipboardItemRowDelegate::pinButtonRect(rowRect, layoutDirection()).contains(press->position().toPoint())) {
        store_.togglePin(item);
        return true;
    }
    store_.setSelectedItemID(item.id);
    return false;
}

// Sorts the watched events by widget: keys of the search field, double-clicks on the searching
// page, and presses and double-clicks on the list. Returning true stops the event there; what
// matches no case goes to the base class.
bool ClipboardPopoverView::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == search_ && event->type() == QEvent::KeyPress)
        return handleKey(static_cast<QKeyEvent*>(event));
    if (watched == body_->widget(searchingBody) && event->type() == QEvent::MouseButtonDblClick
        && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        // This page has no rows to hit, so the paste goes by selection, and through the gate, so
        // that it is the selection of the finished search.
        gate_.act([this] { pasteSelected(false); });
        return true;
    }
    if (watched == list_->viewport() && event->type() == QEvent::MouseButtonPress)
        return handleListPress(static_cast<QMouseEvent*>(event));
    if (watched == list_->viewport() && event->type() == QEvent::MouseButtonDblClick) {
        // The row double-clicked is pasted, whatever is selected.
        const QModelIndex index = list_->indexAt(static_cast<QMouseEvent*>(event)->position().toPoint());
        if (index.isValid() && onPaste_)
            onPaste_(model_->item(index.row()), false);
        // A double-click below the last row is left to the list.
        return index.isValid();
    }
    return GlassBackground::eventFilter(watched, event);
}

// Qt marks the widget visible before it sends this event, so the visibility checks in
// keepSelectionInView and in the slots called from here already pass. The selection is held before
// the scroll, which needs a selected row to aim at.
void ClipboardPopoverView::showEvent(QShowEvent* event)
{
    GlassBackground::showEvent(event);
    // The first keystroke then finds the history ready to search.
    store_.prepareSearch();
    // The row shown selected stays so across the copies made until the next opening.
    store_.holdSelection();
    // Only now has the list its height: the row kept selected from an earlier opening may
    // lie far down.
    keepSelectionInView();
    // Keys reach handleKey only through the search field, so it takes the focus at each opening.
    search_->setFocus(Qt::OtherFocusReason);
}

// Only the waiting actions are discarded. The query, the filter and the selection are not reset
// here, so the next opening can start from what the store still holds.
void ClipboardPopoverView::hideEvent(QHideEvent* event)
{
    GlassBackground::hideEvent(event);
    // Closed, nothing typed into it acts any more.
    gate_.drop();
}

} // namespace qm
