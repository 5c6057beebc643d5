/*
 * Shows the stored links in recycled rows and turns clicks into changes of the store. A change
 * comes back as the store's itemsChanged signal, which schedules a rebuild; that copies the
 * store's list into items_ and gives the rows their new count, and bindRow() fills them from the
 * copy. Button handlers ask itemOf() at the click, since a row shows different links over time.
 * The store does not touch hot keys, so whatever changes links here must call
 * registerItemHotkeys() afterwards.
 */
#include "app/Modules/QuickLink/QuickLinkSettingsView.hpp"

#include "app/App/ModuleContext.hpp"
#include "app/Modules/QuickLink/QuickLinkEditorSheet.hpp"
#include "app/Modules/QuickLink/QuickLinkInspection.hpp"
#include "app/Modules/QuickLink/QuickLinkModuleRuntime.hpp"
#include "app/Modules/QuickLink/QuickLinkSettingsRow.hpp"
#include "app/UI/DesignSystem/InlineCodeLabel.hpp"
#include "app/UI/DesignSystem/QuietAppearance.hpp"
#include "app/UI/DesignSystem/QuietButton.hpp"
#include "app/UI/DesignSystem/QuietCard.hpp"
#include "app/UI/DesignSystem/QuietDivider.hpp"
#include "app/UI/DesignSystem/QuietEmptyState.hpp"
#include "app/UI/DesignSystem/QuietLabel.hpp"
#include "app/UI/DesignSystem/RecycledRowColumn.hpp"
#include "core/I18n/LocalizationManager.hpp"
#include "core/Storage/IsoDate.hpp"
#include "platform/DesktopLauncher.hpp"

#include <QHBoxLayout>
#include <QTimer>
#include <QVBoxLayout>

namespace qm {

// The card holds both the empty state and the list box, and rebuild() shows one of the two. The
// first rebuild is called directly rather than scheduled, so the page is filled when the
// constructor returns.
QuickLinkSettingsView::QuickLinkSettingsView(QuickLinkModuleRuntime& runtime, QWidget* parent)
    : QWidget(parent), runtime_(runtime)
{
    const LocalizationManager& texts = runtime.context().localization();
    setLayoutDirection(texts.isRTL() ? Qt::RightToLeft : Qt::LeftToRight);
    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    page->setSpacing(14);
    auto* card = new QuietCard(14, 10, this);
    QVBoxLayout* column = card->vertical(12);

    auto* header = new QHBoxLayout;
    auto* titles = new QVBoxLayout;
    titles->setSpacing(2);
    titles->addWidget(new QuietLabel(texts.string(QStringLiteral("module.quicklink.settings.title")), 14,
                                     QFont::DemiBold, &QuietAppearance::primary, card));
    auto* hint = new InlineCodeLabel(texts.string(QStringLiteral("module.quicklink.settings.hint")), 11.5,
                                     &QuietAppearance::secondary, card);
    hint->setWordWrap(true);
    titles->addWidget(hint);
    header->addLayout(titles, 1);
    add_ = new QuietButton(QuietButtonStyle::Variant::primary,
                           texts.string(QStringLiteral("module.quicklink.settings.add")), card);
    add_->setSymbol(QStringLiteral("plus"), 12);
    connect(add_, &QAbstractButton::clicked, this, &QuickLinkSettingsView::addLink);
    header->addWidget(add_, 0, Qt::AlignVCenter);
    column->addLayout(header);
    column->addWidget(new QuietDivider(0.45, card));

    empty_ = new QuietEmptyState(
        QStringLiteral("link"), texts.string(QStringLiteral("module.quicklink.settings.empty_title")),
        texts.string(QStringLiteral("module.quicklink.settings.empty_detail")),
        texts.string(QStringLiteral("module.quicklink.settings.restore_defaults")), [this] { restoreDefaults(); },
        card);
    column->addWidget(empty_);

    listBox_ = new QWidget(card);
    auto* list = new QVBoxLayout(listBox_);
    list->setContentsMargins(0, 0, 0, 0);
    list->setSpacing(8);
    // The first function makes a row widget, the second fills it for an item index. The cast holds
    // because makeRow() supplies the rows of this column.
    rows_ = new RecycledRowColumn(
        [this](QWidget* parent) { return makeRow(parent); },
        [this](QWidget* row, int item) { bindRow(*static_cast<QuickLinkSettingsRow*>(row), item); }, 8, listBox_);
    list->addWidget(rows_);
    // The restore button lives inside the list box and hides with it; the empty state brings its
    // own button for the same action.
    auto* restoreRow = new QHBoxLayout;
    restoreRow->setContentsMargins(0, 4, 0, 0);
    restoreRow->addStretch(1);
    restore_ =
        new QuietButton(QuietButtonStyle::Variant::ghost,
                        texts.string(QStringLiteral("module.quicklink.settings.restore_default_links")), listBox_);
    connect(restore_, &QAbstractButton::clicked, this, &QuickLinkSettingsView::restoreDefaults);
    restoreRow->addWidget(restore_);
    list->addLayout(restoreRow);
    column->addWidget(listBox_);
    page->addWidget(card);
    page->addStretch(1);

    connect(&runtime_.store(), &QuickLinkStore::itemsChanged, this, &QuickLinkSettingsView::scheduleRebuild);
    rebuild();
}

QuickLinkSettingsView::~QuickLinkSettingsView() = default;

// Null before the first sheet is opened and again once a closed sheet has been deleted, as the
// QPointer clears itself.
QuickLinkEditorSheet* QuickLinkSettingsView::editorSheet() const { return sheet_; }

// Counts links, not row widgets, and lags behind the store while a rebuild is pending.
int QuickLinkSettingsView::rowCount() const { return rows_->itemCount(); }

QAbstractButton* QuickLinkSettingsView::rowButton(int row, const QString& symbol) const
{
    QuickLinkSettingsRow* shown = revealRow(row);
    return shown ? QuietButton::withSymbol(*shown, symbol) : nullptr;
}

bool QuickLinkSettingsView::rowShowsMissing(int row) const
{
    const QuickLinkSettingsRow* shown = revealRow(row);
    return shown && shown->showsMissing();
}

QuickLinkSettingsRow* QuickLinkSettingsView::revealRow(int item) const
{
    return static_cast<QuickLinkSettingsRow*>(rows_->revealRow(item));
}

// Several changes within one turn of the event loop lead to one rebuild: the first sets the flag
// and starts the timer, the others return early. The timer is bound to this view, so it does not
// fire once the view is gone.
void QuickLinkSettingsView::scheduleRebuild()
{
    // A row's own button may be the sender of the change: rebuild once it has returned.
    if (rebuildPending_)
        return;
    rebuildPending_ = true;
    QTimer::singleShot(0, this, [this] {
        // Cleared before rebuilding, so that a change signalled during the rebuild can schedule
        // another one.
        rebuildPending_ = false;
        rebuild();
    });
}

void QuickLinkSettingsView::rebuild()
{
    // The new list has to be in place before rows_ is touched, because binding a row reads from
    // items_.
    items_ = runtime_.store().items();
    // The count first: showing or hiding the list lays it out, binding rows to the new items.
    rows_->setItemCount(static_cast<int>(items_.size()));
    empty_->setVisible(items_.isEmpty());
    listBox_->setVisible(!items_.isEmpty());
}

// The handlers capture the row and not a link, since the row is bound again and again while its
// connections are made once. The view is the connections' context, which ends them with it; the
// QPointer covers a runtime that goes first.
QuickLinkSettingsRow* QuickLinkSettingsView::makeRow(QWidget* parent)
{
    auto* row = new QuickLinkSettingsRow(runtime_.context().localization(), parent);
    QPointer<QuickLinkModuleRuntime> runtime(&runtime_);
    connect(row->launchButton(), &QAbstractButton::clicked, this, [this, runtime, row] {
        // The action gets its own copy of the link, so it does not depend on items_ staying the
        // same while it runs.
        if (const QuickLinkItem* item = itemOf(row); item && runtime)
            runtime->runItemAction(QuickLinkItem(*item));
    });
    connect(row->editButton(), &QAbstractButton::clicked, this, [this, row] {
        if (const QuickLinkItem* item = itemOf(row))
            edit(*item);
    });
    connect(row->deleteButton(), &QAbstractButton::clicked, this, [this, runtime, row] {
        const QuickLinkItem* item = itemOf(row);
        if (!item || !runtime)
            return;
        // The id passed here is a reference into items_. It stays valid during the call because
        // the store's signal only schedules the rebuild that replaces the list.
        runtime->store().remove(item->id);
        // Frees the removed link's shortcut, which a later link sharing it can then take.
        runtime->registerItemHotkeys();
    });
    return row;
}

// An index past the end leaves the row as it was. The target is inspected at each binding, so
// links that no row shows cost no inspection.
void QuickLinkSettingsView::bindRow(QuickLinkSettingsRow& row, int item) const
{
    if (item >= items_.size())
        return;
    const QuickLinkItem& link = items_.at(item);
    row.bind(link, inspectQuickLink(link, runtime_.context().quickLinkResolver()));
}

// The pointer leads into items_ and is good only until the next rebuild() replaces that list: use
// it at once or copy the link.
const QuickLinkItem* QuickLinkSettingsView::itemOf(const QuickLinkSettingsRow* row) const
{
    const int item = rows_->itemOf(row);
    return item >= 0 && item < items_.size() ? &items_.at(item) : nullptr;
}

// Nothing is stored yet: the sheet gets a prefilled draft, which reaches the store only through
// the save callback in openSheet().
void QuickLinkSettingsView::addLink()
{
    QuickLinkItem item;
    item.id = QUuid::createUuid();
    item.schemaVersion = 1;
    item.target = QStringLiteral("https://");
    item.iconName = QStringLiteral("link");
    item.category = QuickLinkStore::generalCategory;
    item.updatedAt = IsoDate::nowUtc();
    openSheet(item, true);
}

void QuickLinkSettingsView::edit(const QuickLinkItem& item) { openSheet(item, false); }

// Replaces the whole list, added links included, and not just the built-in links that were deleted
// or edited.
void QuickLinkSettingsView::restoreDefaults()
{
    runtime_.store().resetToDefaults();
    runtime_.registerItemHotkeys();
}

void QuickLinkSettingsView::openSheet(const QuickLinkItem& item, bool isNew)
{
    // One sheet at a time: a sheet still there is given up for the new one, along with what was
    // typed in it.
    if (sheet_)
        sheet_->deleteLater();
    // The callbacks below hold the runtime through this guarded pointer and do not capture the
    // view.
    QPointer<QuickLinkModuleRuntime> runtime(&runtime_);
    ModuleContext& context = runtime_.context();
    sheet_ = new QuickLinkEditorSheet(
        item, isNew, context.hotkeyManager(), context.fileDialogs(), context.platform().launcher->applications(),
        context.applicationNames(), context.toastManager(), context.localization(),
        [runtime, isNew](const QuickLinkItem& saved) {
            // Without a runtime there is no store left to refuse the link, so the sheet is told
            // that all went well.
            if (!runtime)
                return true;
            if (!(isNew ? runtime->store().add(saved) : runtime->store().update(saved)))
                return false; // not stored (the toast says why): the sheet stays open with what was typed
            runtime->registerItemHotkeys();
            return true;
        },
        [runtime] {
            // A shortcut cleared in the sheet lost its registration at once: give it back.
            if (runtime)
                runtime->registerItemHotkeys();
        },
        this);
    // Deleting the sheet on close is what resets sheet_ to null.
    sheet_->setAttribute(Qt::WA_DeleteOnClose);
    sheet_->open();
}

} // namespace qm
