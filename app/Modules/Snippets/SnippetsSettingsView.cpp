/*
 * Shows the store's snippets as a page of recycled rows and turns clicks into calls on the store.
 * A click changes the store, the store's signal schedules a rebuild, and the rebuild takes the row
 * count from the store's list again, so the page keeps no copy of its own. The banner is refreshed
 * apart from the rows, from signals of the runtime and the permission manager. At most one editor
 * sheet is current, and it hands its result back through callbacks. The runtime is held by a weak
 * pointer that is checked before use, since the page may outlive it.
 */
#include "app/Modules/Snippets/SnippetsSettingsView.hpp"

#include "app/App/ModuleContext.hpp"
#include "app/App/PermissionManager.hpp"
#include "app/Modules/Snippets/SnippetEditorSheet.hpp"
#include "app/Modules/Snippets/SnippetSettingsRow.hpp"
#include "app/Modules/Snippets/SnippetTexts.hpp"
#include "app/Modules/Snippets/SnippetsModuleRuntime.hpp"
#include "app/Modules/Snippets/SnippetsStore.hpp"
#include "app/UI/DesignSystem/InlineCodeLabel.hpp"
#include "app/UI/DesignSystem/QuietAppearance.hpp"
#include "app/UI/DesignSystem/QuietButton.hpp"
#include "app/UI/DesignSystem/QuietCard.hpp"
#include "app/UI/DesignSystem/QuietDivider.hpp"
#include "app/UI/DesignSystem/QuietEmptyState.hpp"
#include "app/UI/DesignSystem/QuietLabel.hpp"
#include "app/UI/DesignSystem/QuietPalette.hpp"
#include "app/UI/DesignSystem/QuietSwitch.hpp"
#include "app/UI/DesignSystem/RecycledRowColumn.hpp"
#include "app/UI/DesignSystem/SymbolView.hpp"
#include "core/I18n/LocalizationManager.hpp"

#include <QDateTime>
#include <QHBoxLayout>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace qm {

SnippetsSettingsView::SnippetsSettingsView(SnippetsModuleRuntime& runtime, QWidget* parent)
    : QWidget(parent), runtime_(&runtime), texts_(runtime.context().localization())
{
    setLayoutDirection(runtime.context().localization().isRTL() ? Qt::RightToLeft : Qt::LeftToRight);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(14);
    // Both build calls create the widgets that refreshBanner() and rebuildRows() dereference
    // without a check, so they come before those calls and before the signals are connected.
    banner_ = buildBanner();
    column->addWidget(banner_);
    column->addWidget(buildSnippetCard());
    column->addStretch(1);

    connect(&runtime.store(), &SnippetsStore::snippetsChanged, this, &SnippetsSettingsView::scheduleRebuild);
    // The row previews expand "{{clipboard}}", so new clipboard text makes them stale just as an
    // edit of the store does.
    connect(&runtime, &SnippetsModuleRuntime::clipboardTextChanged, this, &SnippetsSettingsView::scheduleRebuild);
    // The runtime has no signal for isListenerRefused() alone, so the banner is worked out again
    // whenever the module's state or the permission changes.
    connect(&runtime, &SnippetsModuleRuntime::controlCenterStateChanged, this, &SnippetsSettingsView::refreshBanner);
    connect(&runtime.context().permissionManager(), &PermissionManager::isAccessibilityGrantedChanged, this,
            &SnippetsSettingsView::refreshBanner);
    refreshBanner();
    rebuildRows();
}

SnippetsSettingsView::~SnippetsSettingsView()
{
    // A page destroyed while visible no longer gets its own hideEvent(), so the sheet is closed
    // and the following ended here as well. The runtime keeps its followers as plain pointers, and
    // this one must not stay among them.
    closeEditor();
    if (runtime_) {
        runtime_->stopFollowingClipboardText(this);
    }
}

TextSnippet SnippetsSettingsView::newSnippet()
{
    TextSnippet snippet;
    // A fresh id for each call: the store finds snippets by id, so two new ones must not share it.
    snippet.id = QUuid::createUuid();
    snippet.schemaVersion = 1;
    snippet.trigger = QStringLiteral(";");
    snippet.isEnabled = true;
    snippet.updatedAt = QDateTime::currentDateTimeUtc();
    return snippet;
}

void SnippetsSettingsView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (!runtime_) {
        return;
    }
    // The permission may have changed while the page was hidden. Its status is read first, because
    // the listener is installed only if permitted; the banner comes last, because it shows the
    // outcome of both.
    runtime_->context().permissionManager().refreshStatus();
    runtime_->refreshEventTap();
    // The rows and the editor preview "{{clipboard}}" as the clipboard holds it now.
    runtime_->followClipboardText(this);
    refreshBanner();
}

void SnippetsSettingsView::hideEvent(QHideEvent* event)
{
    // Ends what showEvent() began: a hidden page has no previews to keep current.
    if (runtime_) {
        runtime_->stopFollowingClipboardText(this);
    }
    QWidget::hideEvent(event);
}

// ------------------------------------------------------------------ banner

QWidget* SnippetsSettingsView::buildBanner()
{
    auto* card = new QuietCard(14, 10, this);
    auto* row = card->horizontal(12);
    row->addWidget(new SymbolView(QStringLiteral("hand.raised"), 16, &QuietPalette::warning, card));
    auto* texts = new QVBoxLayout();
    texts->setSpacing(2);
    texts->addWidget(new QuietLabel(texts_.string(QStringLiteral("module.snippets.settings.permission_title")), 13,
                                    QFont::DemiBold, &QuietAppearance::primary, card));
    // Only the starting text: refreshBanner() exchanges it when the listener was refused.
    bannerDescription_ = new InlineCodeLabel(texts_.string(QStringLiteral("module.snippets.settings.permission")), 11.5,
                                             &QuietAppearance::secondary, card);
    texts->addWidget(bannerDescription_);
    row->addLayout(texts, 1);
    bannerButton_ = new QuietButton(QuietButtonStyle::Variant::secondary,
                                    texts_.string(QStringLiteral("ui.permissions.grant")), card);
    connect(bannerButton_, &QAbstractButton::clicked, this, [this] {
        if (!runtime_) {
            return;
        }
        PermissionManager& permissions = runtime_->context().permissionManager();
        permissions.requestAccessibilityPrompt();
        permissions.openAccessibilitySettings();
    });
    row->addWidget(bannerButton_);
    return card;
}

void SnippetsSettingsView::refreshBanner()
{
    if (!runtime_) {
        return;
    }
    // Three cases: without the permission the banner shows the permission text and the button;
    // with it but with the listener refused, the other text and no button; with both in order, no
    // banner. The refused flag counts only once the permission is granted, so a missing permission
    // is reported first.
    const bool granted = runtime_->context().permissionManager().isAccessibilityGranted();
    const bool refused = granted && runtime_->isListenerRefused();
    banner_->setVisible(!granted || refused);
    bannerDescription_->setSourceText(texts_.string(refused ? QStringLiteral("module.snippets.settings.refused")
                                                            : QStringLiteral("module.snippets.settings.permission")));
    // When refused, the permission is already there, so a button that asks for it would not help.
    bannerButton_->setVisible(!refused);
}

// isVisibleTo() tells whether the banner would show if the page did, so the answer also holds
// while the page itself is hidden.
bool SnippetsSettingsView::showsBanner() const { return banner_->isVisibleTo(this); }

QString SnippetsSettingsView::bannerDescription() const { return bannerDescription_->sourceText(); }

QAbstractButton* SnippetsSettingsView::bannerButton() const { return bannerButton_; }

// ------------------------------------------------------------------ snippets

QWidget* SnippetsSettingsView::buildSnippetCard()
{
    auto* card = new QuietCard(14, 10, this);
    auto* column = card->vertical(12);
    auto* header = new QHBoxLayout();
    auto* texts = new QVBoxLayout();
    texts->setSpacing(2);
    texts->addWidget(new QuietLabel(texts_.string(QStringLiteral("module.snippets.title")), 14, QFont::DemiBold,
                                    &QuietAppearance::primary, card));
    texts->addWidget(new InlineCodeLabel(texts_.string(QStringLiteral("module.snippets.settings.description")), 11.5,
                                         &QuietAppearance::secondary, card));
    header->addLayout(texts, 1);
    addButton_ = new QuietButton(QuietButtonStyle::Variant::primary,
                                 texts_.string(QStringLiteral("module.snippets.settings.add")), card);
    addButton_->setSymbol(QStringLiteral("plus"), 12);
    // The snippet exists only in the sheet until it is saved; cancelling leaves the store as it
    // was.
    connect(addButton_, &QAbstractButton::clicked, this, [this] { openEditor(newSnippet(), true); });
    header->addWidget(addButton_, 0, Qt::AlignVCenter);
    column->addLayout(header);
    column->addWidget(new QuietDivider(0.45, card));

    // The empty state carries its own restore button because the footer's sits in listBox_, which
    // is hidden while the list is empty.
    empty_ = new QuietEmptyState(
        QStringLiteral("text.badge.checkmark"), texts_.string(QStringLiteral("module.snippets.settings.empty_title")),
        texts_.string(QStringLiteral("module.snippets.settings.empty_detail")),
        texts_.string(QStringLiteral("module.snippets.settings.restore")),
        [this] {
            if (runtime_) {
                runtime_->store().resetToDefaults();
            }
        },
        card);
    column->addWidget(empty_);

    listBox_ = new QWidget(card);
    auto* list = new QVBoxLayout(listBox_);
    list->setContentsMargins(0, 0, 0, 0);
    list->setSpacing(0);
    // The first callback makes a row, the second fills it for the item it is to show. The cast
    // holds because makeRow() is what supplies the rows.
    rows_ = new RecycledRowColumn([this](QWidget* parent) { return makeRow(parent); },
                                  [this](QWidget* row, int item) { bindRow(*static_cast<SnippetSettingsRow*>(row), item); },
                                  8, listBox_);
    list->addWidget(rows_);
    auto* footer = new QHBoxLayout();
    footer->setContentsMargins(0, 4, 0, 0);
    footer->addWidget(new InlineCodeLabel(texts_.string(QStringLiteral("module.snippets.settings.tokens")), 11,
                                          &QuietAppearance::tertiary, listBox_),
                      1);
    restoreDefaults_ = new QuietButton(QuietButtonStyle::Variant::ghost,
                                       texts_.string(QStringLiteral("module.snippets.settings.restore")), listBox_);
    connect(restoreDefaults_, &QAbstractButton::clicked, this, [this] {
        if (runtime_) {
            runtime_->store().resetToDefaults();
        }
    });
    footer->addWidget(restoreDefaults_);
    list->addLayout(footer);
    column->addWidget(listBox_);
    return card;
}

// The buttons are connected once per row, while the row may show different snippets over its life.
// The handlers therefore capture the row and ask snippetOf() at the click, instead of capturing a
// snippet.
SnippetSettingsRow* SnippetsSettingsView::makeRow(QWidget* parent)
{
    auto* row = new SnippetSettingsRow(parent);
    connect(row->toggle(), &QAbstractButton::clicked, this, [this, row] {
        const TextSnippet* snippet = snippetOf(row);
        // The click has already moved the switch. When the store has no room for the change it
        // leaves its list alone, so `snippet` still points into it and holds the state the switch
        // must return to.
        if (snippet && runtime_ && !runtime_->store().toggleEnabled(*snippet)) {
            row->toggle()->setCheckedAtOnce(snippet->isEnabled);
        }
    });
    connect(row->editButton(), &QAbstractButton::clicked, this, [this, row] {
        if (const TextSnippet* snippet = snippetOf(row)) {
            openEditor(*snippet, false);
        }
    });
    connect(row->deleteButton(), &QAbstractButton::clicked, this, [this, row] {
        if (const TextSnippet* snippet = snippetOf(row); snippet && runtime_) {
            runtime_->store().deleteSnippet(snippet->id);
        }
    });
    return row;
}

void SnippetsSettingsView::bindRow(SnippetSettingsRow& row, int item) const
{
    // The list can be shorter than the row count until the waiting rebuild runs: with five
    // snippets cut to four, item 4 is out of range and its row is left as it is.
    if (item >= snippets().size())
        return;
    const TextSnippet& snippet = snippets().at(item);
    row.bind(snippet, runtime_ ? SnippetTexts::withReturnSymbols(SnippetTexts::head(runtime_->matcher(), snippet.expansion))
                               : QString());
}

// The reference is into the store's own list, so it must not be kept across a change of the store.
const QList<TextSnippet>& SnippetsSettingsView::snippets() const
{
    // Something for the reference to point to once the runtime is gone; callers then simply see an
    // empty list.
    static const QList<TextSnippet> none;
    return runtime_ ? runtime_->store().snippets() : none;
}

const TextSnippet* SnippetsSettingsView::snippetOf(const SnippetSettingsRow* row) const
{
    const QList<TextSnippet>& list = snippets();
    const int item = rows_->itemOf(row);
    // The position alone is not enough, so the id is compared too. If a row was bound to item 2
    // and item 0 has since been deleted, position 2 holds another snippet or none, and the search
    // below finds the right one at 1.
    if (item >= 0 && item < list.size() && list.at(item).id == row->snippetID())
        return &list.at(item);
    // The list changed since the row was bound (the rows' rebuild waits): the snippet the
    // row shows, wherever it is now, or none once it is gone.
    const auto found = std::find_if(list.cbegin(), list.cend(),
                                    [&](const TextSnippet& snippet) { return snippet.id == row->snippetID(); });
    return found == list.cend() ? nullptr : &*found;
}

// Rows exist only for the snippets in view, so the accessors below bring the wanted one into view
// before they touch its widgets. They handle null for a row that cannot be had.
SnippetSettingsRow* SnippetsSettingsView::revealRow(int item) const
{
    return static_cast<SnippetSettingsRow*>(rows_->revealRow(item));
}

void SnippetsSettingsView::scheduleRebuild()
{
    // A row's own button may be reporting this change: rows go after it returns.
    if (rebuildPending_) {
        return;
    }
    // Further changes before the event loop turns are covered by the one rebuild already waiting,
    // which reads the list as it is by then.
    rebuildPending_ = true;
    QTimer::singleShot(0, this, [this] {
        // Cleared before the rebuild, so a change reported during it schedules another instead of
        // being lost.
        rebuildPending_ = false;
        rebuildRows();
    });
}

void SnippetsSettingsView::rebuildRows()
{
    rows_->setItemCount(static_cast<int>(snippets().size()));
    const bool empty = snippets().isEmpty();
    empty_->setVisible(empty);
    listBox_->setVisible(!empty);
}

bool SnippetsSettingsView::showsEmptyState() const { return empty_->isVisibleTo(this); }

QAbstractButton* SnippetsSettingsView::addButton() const { return addButton_; }

QAbstractButton* SnippetsSettingsView::restoreDefaultsButton() const
{
    // Picks the restore button that is in use at the moment; both do the same. The cast gives the
    // two branches one type.
    return showsEmptyState() ? empty_->actionButton() : static_cast<QAbstractButton*>(restoreDefaults_);
}

int SnippetsSettingsView::rowCount() const { return rows_->itemCount(); }

// value() yields a default snippet for a row out of range, hence an empty title rather than a
// failed access.
QString SnippetsSettingsView::rowTitle(int row) const { return snippets().value(row).title; }

QString SnippetsSettingsView::rowPreview(int row) const
{
    // Read from the row's widget and not from the store, so it is what the page really shows.
    const SnippetSettingsRow* shown = revealRow(row);
    return shown ? shown->preview() : QString();
}

QuietSwitch* SnippetsSettingsView::rowSwitch(int row) const
{
    SnippetSettingsRow* shown = revealRow(row);
    return shown ? shown->toggle() : nullptr;
}

QAbstractButton* SnippetsSettingsView::rowEditButton(int row) const
{
    SnippetSettingsRow* shown = revealRow(row);
    return shown ? shown->editButton() : nullptr;
}

QAbstractButton* SnippetsSettingsView::rowDeleteButton(int row) const
{
    SnippetSettingsRow* shown = revealRow(row);
    return shown ? shown->deleteButton() : nullptr;
}

// ------------------------------------------------------------------ editor

void SnippetsSettingsView::openEditor(const TextSnippet& snippet, bool isNew)
{
    if (!runtime_) {
        return;
    }
    // A sheet still open is dropped with what was typed in it. This comes before editorIsNew_ is
    // set, as the save callback reads that flag to choose between add() and update().
    closeEditor();
    editorIsNew_ = isNew;
    // Asked for before the sheet is built, so its first preview can use current text; text that
    // arrives later reaches it through the connection below.
    runtime_->refreshClipboardText();
    editor_ = new SnippetEditorSheet(
        snippet, runtime_->matcher(), isNew,
        [this](const TextSnippet& saved) {
            if (runtime_ && !(editorIsNew_ ? runtime_->store().add(saved) : runtime_->store().update(saved))) {
                return false; // not stored (the toast says why): the sheet stays open with what was typed
            }
            // The sheet is calling this very function. closeEditor() only hides it and defers its
            // deletion, so it is still alive when the call returns.
            closeEditor();
            return true;
        },
        [this] {
            // Only the sheet that was cancelled: another may be open by the time this runs.
            QTimer::singleShot(0, this, [this, cancelled = editor_] {
                // If sheet A is cancelled and B is opened before the timer fires, editor_ is B and
                // differs from `cancelled`, so B stays open.
                if (editor_ == cancelled)
                    closeEditor();
            });
        },
        runtime_->context().toastManager(), texts_, this);
    connect(runtime_, &SnippetsModuleRuntime::clipboardTextChanged, editor_, &SnippetEditorSheet::refreshPreview);
    editor_->open();
}

void SnippetsSettingsView::closeEditor()
{
    if (editor_) {
        SnippetEditorSheet* sheet = editor_;
        // Forgotten before it is hidden, so that a call to closeEditor() set off by hide() finds
        // nothing left to close.
        editor_ = nullptr;
        sheet->hide();
        sheet->deleteLater();
    }
}

} // namespace qm
