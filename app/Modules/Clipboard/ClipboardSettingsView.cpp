/*
 * Builds the clipboard settings page from two cards and keeps it in step with the store. User
 * actions call the store, and the limit, the count and the exclusion list come back through its
 * change signals, so a change made elsewhere shows up by the same path. Both cards must exist
 * before the first fill, because the refresh methods use their widgets without a null check.
 * Excluded applications are stored as identifiers; a display name is looked up only when a row is
 * filled, and removal goes from the row back to its place in the store's list.
 */
#include "app/Modules/Clipboard/ClipboardSettingsView.hpp"

#include "core/Engines/ApplicationNames.hpp"

#include "app/App/TextEntryLimit.hpp"
#include "app/Modules/Clipboard/ClipboardStore.hpp"
#include "app/Modules/Clipboard/ExcludedAppRow.hpp"
#include "app/Modules/Clipboard/HistoryLimitPicker.hpp"
#include "app/Modules/Clipboard/PinnedLimitNotice.hpp"
#include "app/UI/DesignSystem/FieldRowLayout.hpp"
#include "app/UI/DesignSystem/FittedPlaceholderLineEdit.hpp"
#include "app/UI/DesignSystem/QuietAppearance.hpp"
#include "app/UI/DesignSystem/QuietButton.hpp"
#include "app/UI/DesignSystem/QuietCard.hpp"
#include "app/UI/DesignSystem/QuietDivider.hpp"
#include "app/UI/DesignSystem/QuietLabel.hpp"
#include "app/UI/DesignSystem/QuietPalette.hpp"
#include "app/UI/DesignSystem/RecycledRowColumn.hpp"
#include "app/UI/DesignSystem/SymbolView.hpp"
#include "core/Engines/DesktopEntryIndex.hpp"
#include "core/I18n/LocalizationManager.hpp"
#include "core/Storage/TextLimits.hpp"
#include "platform/FileDialogs.hpp"

#include <QAbstractButton>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QVBoxLayout>

namespace qm {

ClipboardSettingsView::ClipboardSettingsView(ClipboardStore& store, FileDialogs& dialogs,
                                             SoftWarningToastManager& toast, const LocalizationManager& localization,
                                             ApplicationNames& names, QWidget* parent)
    : QWidget(parent), store_(store), dialogs_(dialogs), toast_(toast), texts_(localization), names_(names)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(14);
    column->addWidget(buildHistoryCard(localization));
    column->addWidget(buildPrivacyCard());
    column->addStretch(1);

    // The picker takes its value back from the store, which clamps what it is given, so it shows
    // the limit in force rather than the one asked for.
    connect(&store_, &ClipboardStore::historyLimitChanged, this, [this] { picker_->setValue(store_.historyLimit()); });
    connect(&store_, &ClipboardStore::storedCountChanged, this, &ClipboardSettingsView::refreshCount);
    connect(&store_, &ClipboardStore::excludedAppsChanged, this, &ClipboardSettingsView::showExclusions);
    // The store signals changes only, so its present state is put in once here; without this the
    // count would stay blank until the first change.
    picker_->setValue(store_.historyLimit());
    refreshCount();
    showExclusions();
}

QWidget* ClipboardSettingsView::buildHistoryCard(const LocalizationManager& localization)
{
    auto* card = new QuietCard(14, 10, this);
    auto* column = card->vertical(12);
    column->addWidget(new QuietLabel(localization.string(QStringLiteral("module.clipboard.settings.history")), 14,
                                     QFont::DemiBold, &QuietAppearance::primary, card));

    auto* limitRow = new QHBoxLayout;
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(new QuietLabel(localization.string(QStringLiteral("module.clipboard.settings.limit")), 13,
                                    QFont::Medium, &QuietAppearance::primary, card));
    texts->addWidget(new QuietLabel(localization.string(QStringLiteral("module.clipboard.settings.limit_detail")), 11.5,
                                    QFont::Normal, &QuietAppearance::secondary, card));
    limitRow->addLayout(texts, 1);
    picker_ = new HistoryLimitPicker(limitOptions, localization, card);
    // The store saves the limit, prunes the history to it and signals the new value, which the
    // constructor's connection hands back to the picker.
    connect(picker_, &HistoryLimitPicker::chosen, this, [this](std::int64_t value) { store_.setHistoryLimit(value); });
    limitRow->addWidget(picker_, 0, Qt::AlignVCenter);
    column->addLayout(limitRow);
    column->addWidget(new PinnedLimitNotice(store_, localization, 11.5, card));
    column->addWidget(new QuietDivider(0.45, card));

    auto* clearRow = new QHBoxLayout;
    clearRow->setSpacing(10);
    clearUnpinned_ =
        new QuietButton(QuietButtonStyle::Variant::secondary,
                        localization.string(QStringLiteral("module.clipboard.settings.clear_unpinned")), card);
    clearAll_ = new QuietButton(QuietButtonStyle::Variant::secondary,
                                localization.string(QStringLiteral("module.clipboard.settings.clear_all")), card);
    // The argument is keepPinned: true spares the pinned entries, false below removes them as
    // well.
    connect(clearUnpinned_, &QuietButton::clicked, this, [this] { store_.clearHistory(true); });
    connect(clearAll_, &QuietButton::clicked, this, [this] { store_.clearHistory(false); });
    clearRow->addWidget(clearUnpinned_);
    clearRow->addWidget(clearAll_);
    clearRow->addStretch(1);
    // Created empty; refreshCount() writes the text once both cards are built.
    count_ = new QuietLabel({}, 11.5, QFont::Normal, &QuietAppearance::secondary, card);
    clearRow->addWidget(count_, 0, Qt::AlignVCenter);
    column->addLayout(clearRow);
    return card;
}

QWidget* ClipboardSettingsView::buildPrivacyCard()
{
    auto* card = new QuietCard(14, 10, this);
    auto* column = card->vertical(12);
    auto* heading = new QHBoxLayout;
    heading->setSpacing(8);
    heading->addWidget(new SymbolView(QStringLiteral("lock.shield"), 14, &QuietPalette::positive, card));
    heading->addWidget(new QuietLabel(texts_.string(QStringLiteral("module.clipboard.settings.privacy")), 14,
                                      QFont::DemiBold, &QuietAppearance::primary, card));
    heading->addStretch(1);
    column->addLayout(heading);
    // What the capture always leaves out, as it holds on Linux.
    privacy_ = new QuietLabel(texts_.string(QStringLiteral("module.clipboard.settings.privacy_detail")), 11.5,
                              QFont::Normal, &QuietAppearance::secondary, card);
    privacy_->setWordWrap(true);
    column->addWidget(privacy_);

    // The buttons make way for the whole placeholder when it is long.
    auto* entryRow = new FieldRowLayout(8);
    entry_ = new FittedPlaceholderLineEdit(FittedPlaceholderLineEdit::ownSizeOnly, card);
    entry_->setPlaceholderText(texts_.string(QStringLiteral("module.clipboard.settings.exclusion_placeholder")));
    TextEntryLimit::apply(*entry_, TextLimits::target, toast_);
    add_ = new QuietButton(QuietButtonStyle::Variant::secondary,
                           texts_.string(QStringLiteral("module.clipboard.settings.add")), card);
    choose_ = new QuietButton(QuietButtonStyle::Variant::secondary,
                              texts_.string(QStringLiteral("module.clipboard.settings.choose_app")), card);
    // The field starts empty and textChanged comes only with a change, so the button's first state
    // has to be set by hand.
    add_->setEnabled(false);
    connect(entry_, &QLineEdit::textChanged, this,
            [this](const QString& text) { add_->setEnabled(!text.trimmed().isEmpty()); });
    // Return in the field adds as the button does.
    connect(add_, &QuietButton::clicked, this, &ClipboardSettingsView::addTypedExclusion);
    // Return reaches the slot even while the Add button is disabled, which is why
    // addTypedExclusion() tests for blank text itself.
    connect(entry_, &QLineEdit::returnPressed, this, &ClipboardSettingsView::addTypedExclusion);
    connect(choose_, &QuietButton::clicked, this, &ClipboardSettingsView::pickExcludedApp);
    entryRow->addWidget(entry_);
    entryRow->addWidget(add_);
    entryRow->addWidget(choose_);
    column->addLayout(entryRow);

    // The first function makes a row widget, the second fills it for a given item. Widgets are
    // reused for other items, so whatever depends on the item belongs in the second.
    exclusions_ = new RecycledRowColumn(
        [this](QWidget* parent) -> QWidget* {
            auto* row = new ExcludedAppRow(texts_, parent);
            // The click captures the row, not an item number: the row may stand for another item
            // by then, so its item is looked up when the click comes.
            connect(row->removeButton(), &QAbstractButton::clicked, this,
                    [this, row] { removeExclusionOf(row); });
            return row;
        },
        [this](QWidget* row, int item) {
            // The list may have changed a moment before the count it tells the rows.
            if (item < store_.excludedApps().size()) {
                const QString& app = store_.excludedApps().at(item);
                // An application without a known name is listed by its stored identifier.
                static_cast<ExcludedAppRow*>(row)->showApp(names_.name(app, texts_.locale()).value_or(app));
            }
        },
        6, card);
    column->addWidget(exclusions_);
    return card;
}

void ClipboardSettingsView::refreshCount()
{
    count_->setText(texts_.plural(QStringLiteral("module.clipboard.settings.stored"), store_.storedCount()));
}

// The store trims the text and also returns true for an entry already listed in either letter
// case, so a duplicate clears the field without adding a row.
void ClipboardSettingsView::addTypedExclusion()
{
    if (entry_->text().trimmed().isEmpty())
        return;
    // A name the settings file has no room for stays in the field.
    if (store_.addExcludedApp(entry_->text()))
        entry_->clear();
}

// An empty list is hidden as well as emptied, so that it takes no room in the card's layout.
void ClipboardSettingsView::showExclusions()
{
    const qsizetype count = store_.excludedApps().size();
    exclusions_->setItemCount(static_cast<int>(count));
    exclusions_->setVisible(count > 0);
}

void ClipboardSettingsView::removeExclusionOf(const QWidget* row)
{
    // A negative item means the row stands for nothing at present, and the click is then ignored.
    const int item = exclusions_->itemOf(row);
    // Removal goes by the stored identifier, since the row itself may show a translated name.
    if (item >= 0)
        store_.removeExcludedApp(store_.excludedApps().at(item));
}

// Tries each applications folder in turn and takes the first that holds the file. With
// /usr/share/applications among them, /usr/share/applications/kde/viewer.desktop becomes
// "kde/viewer.desktop", then "kde/viewer", then "kde-viewer".
QString ClipboardSettingsView::excludedAppIdentifier(const QString& path)
{
    const QFileInfo file(path);
    if (file.suffix() == QLatin1String("desktop")) {
        for (const QString& folder : DesktopEntryIndex::defaultApplicationFolders()) {
            const QString relative = QDir(folder).relativeFilePath(file.absoluteFilePath());
            // A relative path that climbs out with ".." or stays absolute means the file lies
            // outside this folder.
            if (!relative.startsWith(QLatin1String("..")) && !QDir::isAbsolutePath(relative)) {
                QString id = relative;
                // Eight characters are the length of ".desktop", which the suffix test above has
                // made sure of.
                id.chop(8);
                return id.replace(u'/', u'-');
            }
        }
    }
    // Only the last extension goes: "org.example.Viewer.desktop" outside every applications folder
    // gives "org.example.Viewer".
    return file.completeBaseName();
}

void ClipboardSettingsView::pickExcludedApp()
{
    OpenFileRequest request;
    request.owner = this;
    const QStringList folders = DesktopEntryIndex::defaultApplicationFolders();
    const QString system = QStringLiteral("/usr/share/applications");
    // value(0) gives an empty string when there are no folders, where at(0) would be out of range.
    request.directory = QFileInfo(system).isDir() ? system : folders.value(0);
    for (const QString& folder : folders)
        if (QFileInfo(folder).isDir())
            request.places << folder;
    // No value means no file was chosen, and the exclusions stay as they are.
    const auto chosen = dialogs_.chooseFileToOpen(request);
    if (!chosen)
        return;
    // The result can be ignored: there is no typed text to keep, and the store itself shows the
    // notice when the settings file has no room.
    store_.addExcludedApp(excludedAppIdentifier(*chosen));
}

QString ClipboardSettingsView::storedCountText() const { return count_->text(); }

QStringList ClipboardSettingsView::listedApps() const
{
    QStringList apps;
    // The cast holds because the column's rows are made only by the function given to it in
    // buildPrivacyCard(), which returns ExcludedAppRow.
    for (QWidget* row : exclusions_->shownRows())
        apps << static_cast<ExcludedAppRow*>(row)->shownApp();
    return apps;
}

QList<QAbstractButton*> ClipboardSettingsView::removeButtons() const
{
    QList<QAbstractButton*> buttons;
    for (QWidget* row : exclusions_->shownRows())
        buttons << static_cast<ExcludedAppRow*>(row)->removeButton();
    return buttons;
}

// Asks whether the list would show if the page did, so the answer is right even while the page
// itself is hidden.
bool ClipboardSettingsView::showsExclusionList() const { return exclusions_->isVisibleTo(this); }

QString ClipboardSettingsView::privacyText() const { return privacy_->text(); }

} // namespace qm
