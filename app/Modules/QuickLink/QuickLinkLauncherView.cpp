/*
 * Shows the launcher as two stacked pages: a filtered list of links, and a prompt that asks for
 * the query of a search template. Search text and category live in the store; the widgets write to
 * it, and its signals lead back to render(), which refills the model. Keys arrive through an event
 * filter on the two text fields, which hold the focus while the list and buttons refuse it.
 * activate() either launches a link or opens the prompt, and activeQueryItem_ stays set until
 * back() returns to the list.
 */
#include "app/Modules/QuickLink/QuickLinkLauncherView.hpp"

#include "app/App/TextEntryLimit.hpp"
#include "app/Modules/QuickLink/QuickLinkCategoryChip.hpp"
#include "app/Modules/QuickLink/QuickLinkCategoryStrip.hpp"
#include "app/Modules/QuickLink/QuickLinkInspection.hpp"
#include "app/Modules/QuickLink/QuickLinkLauncherModel.hpp"
#include "app/Modules/QuickLink/QuickLinkLauncherRow.hpp"
#include "app/Modules/QuickLink/QuickLinkStore.hpp"
#include "app/UI/DesignSystem/PlainSymbolButton.hpp"
#include "app/UI/DesignSystem/QuietAppearance.hpp"
#include "app/UI/DesignSystem/QuietButton.hpp"
#include "app/UI/DesignSystem/QuietCard.hpp"
#include "app/UI/DesignSystem/QuietDivider.hpp"
#include "app/UI/DesignSystem/QuietEmptyState.hpp"
#include "app/UI/DesignSystem/QuietLabel.hpp"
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

// The list, padded inside its scroll area.
class LauncherListView final : public QListView {
public:
    using QListView::QListView;
    using QListView::setViewportMargins;
};

// What is typed is a filter or a query that goes into an address: as long as one.
QLineEdit* plainField(double pixelSize, SoftWarningToastManager& toast, QWidget* parent)
{
    auto* field = new QLineEdit(parent);
    TextEntryLimit::apply(*field, TextLimits::target, toast);
    field->setFrame(false);
    field->setFont(QuietAppearance::font(pixelSize));
    QPalette palette = field->palette();
    // A clear base colour lets the surface behind the field show through.
    palette.setColor(QPalette::Base, Qt::transparent);
    field->setPalette(palette);
    return field;
}

} // namespace

QuickLinkLauncherView::QuickLinkLauncherView(QuickLinkStore& store, QuickLinkInspector& inspector,
                                             const LocalizationManager& localization, SoftWarningToastManager& toast,
                                             LaunchHandler onLaunch, std::function<void()> onDismiss, QWidget* parent)
    : GlassBackground(Material::hudWindow, BlendingMode::behindWindow, State::active, parent)
    , store_(store)
    , inspector_(inspector)
    , texts_(localization)
    , toast_(toast)
    , onLaunch_(std::move(onLaunch))
    , onDismiss_(std::move(onDismiss))
{
    setObjectName(QStringLiteral("quickLinkLauncherView"));
    setFixedSize(viewWidth, viewHeight);
    setCornerRadius(16);
    setLayoutDirection(localization.isRTL() ? Qt::RightToLeft : Qt::LeftToRight);

    modes_ = new QStackedWidget(this);
    // The order fixes the page numbers: activate() switches to 1 for the prompt, back() to 0 for
    // the list. Both pages must be built before the connections and render() below, which use
    // their widgets.
    modes_->addWidget(buildListMode());
    modes_->addWidget(buildPromptMode());
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(modes_);

    // The text is compared first because setText moves the cursor to the end, which would disturb
    // someone typing in the middle. New search text gives new rows, so the selection returns to
    // the first.
    connect(&store_, &QuickLinkStore::searchQueryChanged, this, [this] {
        if (filter_->text() != store_.searchQuery())
            filter_->setText(store_.searchQuery());
        selectedIndex_ = 0;
        render();
    });
    connect(&store_, &QuickLinkStore::selectedCategoryChanged, this, [this] {
        selectedIndex_ = 0;
        chips_->setSelectedCategory(store_.selectedCategory());
        render();
    });
    // The chips follow the links, not the search text: a key never works them out again.
    connect(&store_, &QuickLinkStore::itemsChanged, this, [this] {
        showCategories();
        render();
    });
    showCategories();
    render();
}

QuickLinkLauncherView::~QuickLinkLauncherView() = default;

QWidget* QuickLinkLauncherView::buildListMode()
{
    auto* page = new QWidget(this);
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* filterRow = new QHBoxLayout;
    filterRow->setContentsMargins(18, 13, 18, 13);
    filterRow->setSpacing(12);
    filterRow->addWidget(
        new SymbolView(QStringLiteral("link"), 16, QuietAppearance::colorOf(&QuietPalette::accent), page));
    filter_ = plainField(15, toast_, page);
    filter_->setPlaceholderText(texts_.string(QStringLiteral("module.quicklink.launcher.filter_placeholder")));
    filter_->setText(store_.searchQuery());
    filter_->installEventFilter(this);
    // textEdited is sent for the user's edits and not for setText, so text coming from the store
    // is not sent back to it.
    connect(filter_, &QLineEdit::textEdited, &store_, &QuickLinkStore::setSearchQuery);
    filterRow->addWidget(filter_, 1);
    clear_ = new PlainSymbolButton(QStringLiteral("xmark.circle.fill"), 13, &QuietAppearance::tertiary, page);
    // Refusing focus keeps the keyboard in the filter field, where the arrow keys and Return are
    // caught.
    clear_->setFocusPolicy(Qt::NoFocus);
    // Clears the store, not the field; the searchQueryChanged handler then empties the field and
    // renders.
    connect(clear_, &PlainSymbolButton::clicked, this, [this] { store_.setSearchQuery(QString()); });
    filterRow->addWidget(clear_);
    column->addLayout(filterRow);

    chips_ = new QuickLinkCategoryStrip([this](const QString& category) { return chipTitle(category); }, page);
    connect(chips_, &QuickLinkCategoryStrip::categoryClicked, &store_, &QuickLinkStore::setSelectedCategory);
    column->addWidget(chips_);
    column->addWidget(new QuietDivider(0.45, page));

    model_ = new QuickLinkLauncherModel(this);
    auto* list = new LauncherListView(page);
    list_ = list;
    list_->setModel(model_);
    // The view does not take ownership of a delegate, so this widget is its parent.
    list_->setItemDelegate(new QuickLinkLauncherRow(*model_, inspector_, texts_, this));
    // Holds because the delegate gives every row the same height. scrollToSelection relies on that
    // too when it multiplies row by height.
    list_->setUniformItemSizes(true);
    list_->setFrameShape(QFrame::NoFrame);
    list_->setFocusPolicy(Qt::NoFocus);
    // Qt's own selection is off: the selected row is kept in the model and drawn by the delegate.
    list_->setSelectionMode(QAbstractItemView::NoSelection);
    list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The scroll animation sets the bar in pixels, so the bar must count in pixels and not in
    // rows.
    list_->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    // Without mouse tracking and the hover attribute below, the delegate would not get a
    // dependable hover state while no button is pressed.
    list_->setMouseTracking(true);
    list_->viewport()->setAttribute(Qt::WA_Hover);
    list_->viewport()->setAutoFillBackground(false);
    list_->setAutoFillBackground(false);
    // Called through the local pointer because setViewportMargins is protected in Qt; the small
    // subclass makes it public.
    list->setViewportMargins(10, 8, 10, 8);
    QPalette listPalette = list_->palette();
    listPalette.setColor(QPalette::Base, Qt::transparent);
    list_->setPalette(listPalette);
    // Passes a copy of the link. Launching may change the store and so refill the model, which
    // would leave a reference into its list dangling.
    connect(list_, &QListView::clicked, this, [this](const QModelIndex& index) {
        if (index.row() < model_->count())
            activate(QuickLinkItem(model_->item(index.row())));
    });
    column->addWidget(list_, 1);

    empty_ = new QuietEmptyState(
        QStringLiteral("link"), texts_.string(QStringLiteral("module.quicklink.launcher.empty_title")),
        texts_.string(QStringLiteral("module.quicklink.launcher.empty_detail")), std::nullopt, {}, page);
    // The stretches centre the message vertically. render() hides this box through the message's
    // parent widget, so the message must stay its direct child.
    auto* emptyBox = new QWidget(page);
    auto* emptyColumn = new QVBoxLayout(emptyBox);
    emptyColumn->addStretch(1);
    emptyColumn->addWidget(empty_);
    emptyColumn->addStretch(1);
    column->addWidget(emptyBox, 1);
    column->addWidget(new QuietDivider(0.45, page));

    auto* footer = new QHBoxLayout;
    footer->setContentsMargins(16, 9, 16, 9);
    footer->setSpacing(14);
    const auto footerHint = [this](const QString& key, const QString& keys) {
        return texts_.string(key, {{QStringLiteral("keys"), keys}});
    };
    for (const QString& hint :
         {footerHint(QStringLiteral("module.quicklink.launcher.hint_launch"), ShortcutText::forDisplay(u"↩")),
          footerHint(QStringLiteral("module.quicklink.launcher.hint_select"), QStringLiteral("↑↓")),
          footerHint(QStringLiteral("module.quicklink.launcher.hint_close"), ShortcutText::forDisplay(u"⎋"))})
        footer->addWidget(new QuietLabel(hint, 11, QFont::Normal, &QuietAppearance::secondary, page));
    footer->addStretch(1);
    count_ = new QuietLabel(QString(), 11, QFont::Normal, &QuietAppearance::tertiary, page);
    footer->addWidget(count_);
    column->addLayout(footer);

    scroll_ = new QVariantAnimation(this);
    scroll_->setEasingCurve(QuietMetrics::calmSpring());
    scroll_->setDuration(QuietMetrics::calmSpringDurationMs());
    // The animation does not know the list; its values reach the scroll bar here.
    connect(scroll_, &QVariantAnimation::valueChanged, this,
            [this](const QVariant& value) { list_->verticalScrollBar()->setValue(value.toInt()); });
    return page;
}

QWidget* QuickLinkLauncherView::buildPromptMode()
{
    auto* page = new QWidget(this);
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(20, 20, 20, 20);
    column->setSpacing(16);

    auto* header = new QHBoxLayout;
    header->setSpacing(12);
    back_ = new QuietButton(QuietButtonStyle::Variant::secondary, QString(), page);
    back_->setSymbol(QStringLiteral("chevron.left"), 13);
    back_->setLabelFont(QuietAppearance::font(13, QFont::DemiBold));
    back_->setFixedSize(28, 28);
    back_->setFocusPolicy(Qt::NoFocus);
    back_->setAccessibleName(texts_.string(QStringLiteral("module.quicklink.launcher.back")));
    connect(back_, &QAbstractButton::clicked, this, &QuickLinkLauncherView::back);
    header->addWidget(back_);
    promptSymbol_ =
        new SymbolView(QStringLiteral("magnifyingglass"), 16, QuietAppearance::colorOf(&QuietPalette::accent), page);
    header->addWidget(promptSymbol_);
    auto* titles = new QVBoxLayout;
    titles->setSpacing(2);
    promptTitle_ = new QuietLabel(QString(), 15, QFont::DemiBold, &QuietAppearance::primary, page);
    promptTarget_ = new QuietLabel(QString(), 11, QFont::Normal, &QuietAppearance::secondary, page);
    for (QuietLabel* label : {promptTitle_, promptTarget_}) {
        label->setOwnDirection(true);
        titles->addWidget(label);
    }
    header->addLayout(titles, 1);
    column->addLayout(header);

    auto* card = new QuietCard(14, 12, page);
    QHBoxLayout* field = card->horizontal(10);
    field->addWidget(
        new SymbolView(QStringLiteral("magnifyingglass"), 15, QuietAppearance::colorOf(&QuietPalette::accent), card));
    query_ = plainField(15, toast_, card);
    query_->installEventFilter(this);
    // textChanged also reports changes made by code, so clearing the field turns the search button
    // off as well.
    connect(query_, &QLineEdit::textChanged, this, &QuickLinkLauncherView::refreshPrompt);
    field->addWidget(query_, 1);
    column->addWidget(card);

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(QuietMetrics::itemSpacing);
    promptBack_ = new QuietButton(QuietButtonStyle::Variant::secondary,
                                  texts_.string(QStringLiteral("module.quicklink.launcher.back")), page);
    promptBack_->setFocusPolicy(Qt::NoFocus);
    connect(promptBack_, &QAbstractButton::clicked, this, &QuickLinkLauncherView::back);
    search_ = new QuietButton(QuietButtonStyle::Variant::primary,
                              texts_.string(QStringLiteral("module.quicklink.launcher.search_open")), page);
    search_->setFocusPolicy(Qt::NoFocus);
    connect(search_, &QAbstractButton::clicked, this, &QuickLinkLauncherView::launchPrompt);
    buttons->addWidget(promptBack_);
    buttons->addStretch(1);
    buttons->addWidget(search_);
    column->addLayout(buttons);
    column->addStretch(1);
    return page;
}

QList<QuickLinkItem> QuickLinkLauncherView::shownItems() const
{
    QList<QuickLinkItem> shown;
    for (int row = 0; row < model_->count(); ++row)
        shown << model_->item(row);
    return shown;
}

QList<QuickLinkCategoryChip*> QuickLinkLauncherView::chips() const { return chips_->shownChips(); }

int QuickLinkLauncherView::effectiveSelection() const
{
    // Limits the wanted index to the rows there are: index 5 with 3 rows gives 2. With no rows the
    // inner result is -1 and this returns 0, a row that does not exist, so callers check for an
    // empty list first.
    return std::max(0, std::min(selectedIndex_, model_->count() - 1));
}

QString QuickLinkLauncherView::queryArgument() const { return query_->text(); }

QString QuickLinkLauncherView::footerCount() const { return count_->text(); }

QString QuickLinkLauncherView::promptPlaceholder() const { return query_->placeholderText(); }

void QuickLinkLauncherView::render()
{
    // The filtered list is worked out once per render and shared by the rows, the count
    // and the keys.
    model_->setItems(store_.items(), store_.selectedCategory(), store_.searchQuery());
    const bool any = model_->count() > 0;
    list_->setVisible(any);
    empty_->parentWidget()->setVisible(!any);
    // Refilling the model leaves its selected row as it was, so it is set again here, with -1 for
    // an empty list.
    model_->setSelectedRow(any ? effectiveSelection() : -1);
    count_->setText(texts_.plural(QStringLiteral("module.quicklink.launcher.count"), model_->count()));
    clear_->setVisible(!store_.searchQuery().isEmpty());
}

void QuickLinkLauncherView::showCategories() { chips_->setCategories(store_.categories(), store_.selectedCategory()); }

// The store's value for all categories is replaced by a translated word; other categories are
// shown as they are stored.
QString QuickLinkLauncherView::chipTitle(const QString& category) const
{
    return category == QuickLinkStore::allCategory ? texts_.string(QStringLiteral("module.quicklink.launcher.all"))
                                                   : category;
}

void QuickLinkLauncherView::setSelectedIndex(int index)
{
    // The index is kept as given, and limited to the rows when it is read.
    selectedIndex_ = index;
    model_->setSelectedRow(model_->count() == 0 ? -1 : effectiveSelection());
    scrollToSelection();
}

void QuickLinkLauncherView::scrollToSelection()
{
    if (model_->count() == 0)
        return;
    const int rowHeight = QuickLinkLauncherRow::rowHeight() + QuickLinkLauncherRow::rowSpacing;
    QScrollBar* bar = list_->verticalScrollBar();
    // Puts the selected row in the middle of the viewport. With rows of 54 and a viewport of 378,
    // row 10 gives 540 - (378 - 54) / 2 = 378. Row 0 gives -162, which the clamp below raises to
    // the start of the bar.
    const int centred = effectiveSelection() * rowHeight - (list_->viewport()->height() - rowHeight) / 2;
    const int target = std::clamp(centred, bar->minimum(), bar->maximum());
    // Starts again from where the bar is now, so quick key presses bend a running scroll instead
    // of making it jump.
    scroll_->stop();
    scroll_->setStartValue(bar->value());
    scroll_->setEndValue(target);
    scroll_->start();
}

void QuickLinkLauncherView::activate(const QuickLinkItem& item)
{
    // A link without a query is launched at once; a template first needs the prompt page.
    if (!isSearchTemplate(item)) {
        onLaunch_(item, std::nullopt);
        return;
    }
    // From here on the prompt counts as open: launchPrompt() and showEvent() both go by this item.
    activeQueryItem_ = item;
    const QuickLinkVisualMetadata& metadata = inspector_.metadata(item);
    promptSymbol_->setSymbolName(metadata.sfSymbol);
    promptTitle_->setText(item.title);
    promptTarget_->setText(item.target);
    query_->setPlaceholderText(texts_.string(QStringLiteral("module.quicklink.launcher.query_placeholder"),
                                             {{QStringLiteral("link"), item.title}}));
    query_->clear();
    // Called directly because clearing a field that is already empty sends no textChanged.
    refreshPrompt();
    modes_->setCurrentIndex(1);
    query_->setFocus(Qt::OtherFocusReason);
}

void QuickLinkLauncherView::back()
{
    // Forgetting the item makes launchPrompt() do nothing until another template is activated. The
    // filter and category stay in the store, so the list comes back as it was left.
    activeQueryItem_.reset();
    query_->clear();
    modes_->setCurrentIndex(0);
    filter_->setFocus(Qt::OtherFocusReason);
}

void QuickLinkLauncherView::refreshPrompt() { search_->setEnabled(!query_->text().trimmed().isEmpty()); }

void QuickLinkLauncherView::launchPrompt()
{
    const QString trimmed = query_->text().trimmed();
    // Return reaches this without passing the disabled button, so a blank query is stopped here
    // too.
    if (!activeQueryItem_ || trimmed.isEmpty())
        return;
    // Launches from a local copy, so the link stays valid even if the handler leads to back(),
    // which resets the member.
    const QuickLinkItem item = *activeQueryItem_;
    onLaunch_(item, trimmed);
}

bool QuickLinkLauncherView::handleListKey(int key)
{
    const int count = model_->count();
    // With no rows there is nothing to move to or open, and the modulo below would divide by zero.
    // Returning false passes the key on to the filter field.
    if (count == 0)
        return false;
    switch (key) {
    case Qt::Key_Up:
        // Both directions wrap round. Adding count - 1 steps back without going negative: from row
        // 0 of 5, (0 + 4) % 5 gives row 4, and Down from row 4 gives 0.
        setSelectedIndex((effectiveSelection() + count - 1) % count);
        return true;
    case Qt::Key_Down:
        setSelectedIndex((effectiveSelection() + 1) % count);
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Copied for the same reason as on a click: the launch may refill the model.
        activate(QuickLinkItem(model_->item(effectiveSelection())));
        return true;
    default:
        return false;
    }
}

bool QuickLinkLauncherView::eventFilter(QObject* watched, QEvent* event)
{
    // Other events, and other watched objects, go to the base class; what follows handles key
    // presses in the two fields.
    if (event->type() != QEvent::KeyPress || (watched != filter_ && watched != query_))
        return GlassBackground::eventFilter(watched, event);
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Escape) {
        // The panel takes Escape first; this is for a view shown without one.
        if (onDismiss_)
            onDismiss_();
        // Escape is used up even without a dismiss handler, so the field does not see it.
        return true;
    }
    // Keys that the list does not use come back as false, and the filter field then handles them
    // as typing.
    if (watched == filter_)
        return handleListKey(key);
    // Return is used up even when launchPrompt() refuses a blank query.
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        launchPrompt();
        return true;
    }
    return false;
}

void QuickLinkLauncherView::showEvent(QShowEvent* event)
{
    GlassBackground::showEvent(event);
    // A prompt still open when the view was hidden is shown again with its text; just the focus is
    // restored.
    if (activeQueryItem_) {
        query_->setFocus(Qt::OtherFocusReason);
        return;
    }
    // Otherwise each showing starts at the first row, scrolled into view, with the filter ready
    // for typing.
    setSelectedIndex(0);
    filter_->setFocus(Qt::OtherFocusReason);
}

} // namespace qm
