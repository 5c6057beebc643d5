/*
 * Builds a form over a private draft of one link and closes when that draft is accepted or
 * dropped. The fields write their changes into draft_ through signals, and refresh() decides from
 * the draft whether Save can be pressed. The Browse choices end in takeLocalTarget, which sets the
 * line edits and lets those same signals update the draft. save() passes a cleaned copy to the
 * save handler and closes if it agrees, while reject() runs the cancel handler. Both share
 * finished_, so once the sheet has ended neither handler is run again.
 */
#include "app/Modules/QuickLink/QuickLinkEditorSheet.hpp"

#include "core/Engines/ApplicationNames.hpp"

#include "app/App/HotkeyRecorderView.hpp"
#include "app/App/TextEntryLimit.hpp"
#include "app/Modules/QuickLink/QuickLinkModuleRuntime.hpp"
#include "app/Modules/QuickLink/QuickLinkStore.hpp"
#include "app/UI/DesignSystem/InlineCodeLabel.hpp"
#include "app/UI/DesignSystem/PopUpMenu.hpp"
#include "app/UI/DesignSystem/QuietAppearance.hpp"
#include "app/UI/DesignSystem/QuietButton.hpp"
#include "app/UI/DesignSystem/QuietLabel.hpp"
#include "app/UI/DesignSystem/QuietSwitch.hpp"
#include "app/UI/DesignSystem/SymbolIcons.hpp"
#include "core/Engines/DesktopEntryIndex.hpp"
#include "core/I18n/LocalizationManager.hpp"
#include "core/Storage/TextLimits.hpp"
#include "platform/FileDialogs.hpp"

#include <QComboBox>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMenu>
#include <QVBoxLayout>

namespace qm {

namespace {

// A label above its control.
QVBoxLayout* labeledField(const QString& label, QWidget* control, QWidget* parent)
{
    // The column is made without a parent; the caller's addLayout takes it over. The passed parent
    // is for the label.
    auto* column = new QVBoxLayout;
    column->setSpacing(4);
    column->addWidget(new QuietLabel(label, 11.5, QFont::Medium, &QuietAppearance::secondary, parent));
    column->addWidget(control);
    return column;
}

// A chosen file's or folder's name less its extension; a leading dot starts no
// extension (".config" stays).
QString titleOf(const QString& path)
{
    const QString name = QFileInfo(path).fileName();
    // Cuts at the last dot, so "report.final.pdf" becomes "report.final". Without a dot the index
    // is -1 and the whole name is kept.
    const qsizetype dot = name.lastIndexOf(u'.');
    return dot > 0 ? name.left(dot) : name;
}

} // namespace

// The list is built on the first call and shared from then on. The names that the Browse choices
// set ("doc", "folder", "app") are among the entries, which lets takeLocalTarget find them in the
// picker.
const QStringList& QuickLinkEditorSheet::symbolChoices()
{
    static const QStringList choices = {
        QStringLiteral("link"),
        QStringLiteral("magnifyingglass"),
        QStringLiteral("folder"),
        QStringLiteral("doc"),
        QStringLiteral("app"),
        QStringLiteral("globe"),
        QStringLiteral("chevron.left.forwardslash.chevron.right"),
        QStringLiteral("terminal"),
        QStringLiteral("bookmark"),
        QStringLiteral("sparkles"),
        QStringLiteral("tray"),
        QStringLiteral("book"),
    };
    return choices;
}

// Takes the item by value, so draft_ keeps exactly what was typed. If the handler refuses the
// link, the fields and the draft still agree.
QuickLinkItem QuickLinkEditorSheet::cleaned(QuickLinkItem item)
{
    item.title = item.title.trimmed();
    item.target = item.target.trimmed();
    item.category = QuickLinkStore::normalizedCategory(item.category);
    return item;
}

QuickLinkEditorSheet::QuickLinkEditorSheet(QuickLinkItem draft, bool isNew, HotkeyManager& hotkeys,
                                           FileDialogs& dialogs, const DesktopEntryIndex& applications,
                                           ApplicationNames& names, SoftWarningToastManager& toast, const LocalizationManager& texts,
                                           SaveHandler onSave, std::function<void()> onCancel, QWidget* parent)
    : SheetDialog(parent)
    , draft_(std::move(draft))
    , isNew_(isNew)
    , texts_(texts)
    , dialogs_(dialogs)
    , applications_(applications)
    , names_(names)
    , onSave_(std::move(onSave))
    , onCancel_(std::move(onCancel))
{
    setWindowTitle(heading());
    setWindowModality(Qt::WindowModal);
    setFixedWidth(460);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(20, 20, 20, 20);
    column->setSpacing(14);
    column->addWidget(new QuietLabel(heading(), 16, QFont::DemiBold, &QuietAppearance::primary, this));

    auto* form = new QVBoxLayout;
    form->setSpacing(10);
    title_ = new QLineEdit(draft_.title, this);
    title_->setPlaceholderText(texts_.string(QStringLiteral("module.quicklink.editor.title_placeholder")));
    TextEntryLimit::apply(*title_, TextLimits::name, toast);
    // The draft's text goes in before the connection is made. The handler calls refresh(), which
    // uses save_, and that is still null here, so the text must not change again before the
    // buttons exist.
    connect(title_, &QLineEdit::textChanged, this, [this](const QString& text) {
        draft_.title = text;
        refresh();
    });
    form->addLayout(labeledField(texts_.string(QStringLiteral("module.quicklink.editor.title")), title_, this));

    auto* targetRow = new QWidget(this);
    auto* targetLayout = new QHBoxLayout(targetRow);
    targetLayout->setContentsMargins(0, 0, 0, 0);
    targetLayout->setSpacing(8);
    target_ = new QLineEdit(draft_.target, targetRow);
    target_->setPlaceholderText(texts_.string(QStringLiteral("module.quicklink.editor.target_placeholder")));
    TextEntryLimit::apply(*target_, TextLimits::target, toast);
    // The same order matters here: targetEdited reaches template_ as well as save_, and both are
    // created further down.
    connect(target_, &QLineEdit::textChanged, this, &QuickLinkEditorSheet::targetEdited);
    targetLayout->addWidget(target_, 1);
    browse_ = new QuietButton(QuietButtonStyle::Variant::secondary,
                              texts_.string(QStringLiteral("module.quicklink.editor.browse")), targetRow);
    auto* menu = new QMenu(browse_);
    menu->addAction(texts_.string(QStringLiteral("module.quicklink.editor.file")), this,
                    &QuickLinkEditorSheet::pickFile);
    menu->addAction(texts_.string(QStringLiteral("module.quicklink.editor.folder")), this,
                    &QuickLinkEditorSheet::pickFolder);
    menu->addAction(texts_.string(QStringLiteral("module.quicklink.editor.application")), this,
                    &QuickLinkEditorSheet::pickApplication);
    // The menu is a child of the button, so the captured pointer lives as long as the button that
    // sends the signal.
    connect(browse_, &QAbstractButton::clicked, this, [this, menu] { PopUpMenu::popUpBelow(*menu, *browse_); });
    targetLayout->addWidget(browse_);
    form->addLayout(labeledField(texts_.string(QStringLiteral("module.quicklink.editor.target")), targetRow, this));

    auto* pair = new QHBoxLayout;
    pair->setSpacing(12);
    category_ = new QLineEdit(draft_.category, this);
    category_->setPlaceholderText(QuickLinkStore::generalCategory);
    TextEntryLimit::apply(*category_, TextLimits::name, toast);
    // No refresh() is needed, because Save does not depend on the category; an empty one is
    // replaced in cleaned().
    connect(category_, &QLineEdit::textChanged, this, [this](const QString& text) { draft_.category = text; });
    pair->addLayout(labeledField(texts_.string(QStringLiteral("module.quicklink.editor.category")), category_, this),
                    1);
    icon_ = new QComboBox(this);
    // The symbol name is stored both as the visible text and as the item data; findData and the
    // handler below work on the data.
    for (const QString& symbol : symbolChoices())
        icon_->addItem(symbolIcon(symbol), symbol, symbol);
    // A stored name outside the choices stays until the user picks one.
    if (!symbolChoices().contains(draft_.iconName))
        icon_->addItem(symbolIcon(draft_.iconName), draft_.iconName, draft_.iconName);
    // The lookup always finds a row, since a name outside the choices has just been added.
    icon_->setCurrentIndex(icon_->findData(draft_.iconName));
    // activated is sent for a choice by the user, not for setCurrentIndex. Code that moves the
    // picker must therefore set draft_.iconName itself, as takeLocalTarget does.
    connect(icon_, &QComboBox::activated, this,
            [this](int index) { draft_.iconName = icon_->itemData(index).toString(); });
    pair->addLayout(labeledField(texts_.string(QStringLiteral("module.quicklink.editor.icon")), icon_, this), 1);
    form->addLayout(pair);

    auto* switchRow = new QHBoxLayout;
    switchRow->setSpacing(8);
    template_ = new QuietSwitch(this);
    template_->setChecked(draft_.isSearchTemplate);
    connect(template_, &QAbstractButton::toggled, this, [this](bool on) { draft_.isSearchTemplate = on; });
    switchRow->addWidget(template_);
    switchRow->addWidget(new InlineCodeLabel(texts_.string(QStringLiteral("module.quicklink.editor.template")), 12.5,
                                             &QuietAppearance::primary, this),
                         1);
    form->addLayout(switchRow);

    auto* shortcutRow = new QHBoxLayout;
    shortcutRow->addWidget(new QuietLabel(texts_.string(QStringLiteral("module.quicklink.editor.shortcut")), 11.5,
                                          QFont::Medium, &QuietAppearance::secondary, this));
    shortcutRow->addStretch(1);
    // The recorder gets the hot key ID derived from this link along with its present shortcut, or
    // an empty string if it has none.
    recorder_ = new HotkeyRecorderView(
        texts_, QuickLinkModuleRuntime::itemHotkeyID(draft_), draft_.hotkey.value_or(QString()), &hotkeys,
        [this](const std::optional<HotkeyDescriptor>& descriptor) {
            // The draft stores the shortcut as its display string. A cleared recorder gives
            // nullopt, not an empty string.
            draft_.hotkey = descriptor ? std::optional(descriptor->displayString) : std::nullopt;
        },
        this);
    shortcutRow->addWidget(recorder_);
    form->addLayout(shortcutRow);
    column->addLayout(form);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    cancel_ = new QuietButton(QuietButtonStyle::Variant::secondary,
                              texts_.string(QStringLiteral("module.quicklink.editor.cancel")), this);
    save_ = new QuietButton(QuietButtonStyle::Variant::primary,
                            texts_.string(QStringLiteral("module.quicklink.editor.save")), this);
    connect(cancel_, &QAbstractButton::clicked, this, &QuickLinkEditorSheet::reject);
    connect(save_, &QAbstractButton::clicked, this, &QuickLinkEditorSheet::save);
    buttons->addWidget(cancel_);
    buttons->addWidget(save_);
    column->addLayout(buttons);
    // The first call has to wait until save_ exists. A draft with a blank title or target starts
    // with Save disabled.
    refresh();
}

QString QuickLinkEditorSheet::heading() const
{
    return isNew_ ? texts_.string(QStringLiteral("module.quicklink.editor.new_title"))
                  : texts_.string(QStringLiteral("module.quicklink.editor.edit_title"));
}

void QuickLinkEditorSheet::refresh()
{
    // Tests the trimmed text because cleaned() trims too: a title of three spaces would be saved
    // as an empty one.
    save_->setEnabled(!draft_.title.trimmed().isEmpty() && !draft_.target.trimmed().isEmpty());
}

void QuickLinkEditorSheet::targetEdited(const QString& text)
{
    // Stored before the switch is touched, so the draft already holds the new target when the
    // toggled handler runs.
    draft_.target = text;
    // Switched on by the placeholder, never off: only the user's switch turns it off.
    if (text.contains(QLatin1String("{query}")) && !template_->isChecked())
        template_->setChecked(true);
    refresh();
}

void QuickLinkEditorSheet::takeLocalTarget(const QString& path, const QString& title, const QString& iconName,
                                           const QString& categoryFromGeneral)
{
    // Setting the field rather than the draft sends textChanged, so targetEdited stores the path
    // and updates Save. The title is filled in the same way, but only if it is blank, so one
    // already typed survives.
    target_->setText(path);
    if (draft_.title.trimmed().isEmpty())
        title_->setText(title);
    // Written directly, because moving the picker from code does not run its activated handler.
    draft_.iconName = iconName;
    if (icon_->findData(iconName) >= 0)
        icon_->setCurrentIndex(icon_->findData(iconName));
    // Replaces the category only while it is still the general one: "Work" stays when a folder is
    // picked, while "General" becomes "Folders". An empty argument, as pickFile passes, leaves it
    // alone.
    if (!categoryFromGeneral.isEmpty() && draft_.category == QuickLinkStore::generalCategory)
        category_->setText(categoryFromGeneral);
}

void QuickLinkEditorSheet::pickFile()
{
    OpenFileRequest request;
    request.title = texts_.string(QStringLiteral("module.quicklink.editor.choose_file"));
    request.owner = this;
    // An empty result means nothing was chosen, and the form stays as it was.
    const auto path = dialogs_.chooseFileToOpen(request);
    if (path)
        takeLocalTarget(*path, titleOf(*path), QStringLiteral("doc"), QString());
}

void QuickLinkEditorSheet::pickFolder()
{
    OpenFileRequest request;
    request.title = texts_.string(QStringLiteral("module.quicklink.editor.choose_folder"));
    request.owner = this;
    // A folder name goes through titleOf as well, so "site.old" suggests the title "site".
    const auto path = dialogs_.chooseFolder(request);
    if (path)
        takeLocalTarget(*path, titleOf(*path), QStringLiteral("folder"), QStringLiteral("Folders"));
}

void QuickLinkEditorSheet::pickApplication()
{
    const auto ids =
        dialogs_.chooseApplications({texts_.string(QStringLiteral("module.quicklink.editor.choose_application")),
                                     names_.named(applications_.applications(), texts_.locale()), false, this});
    if (!ids || ids->isEmpty())
        return;
    // Just the first chosen ID is used. It is looked up again in the index to get the path and
    // name, and if it has no entry the form is left unchanged.
    const auto entry = applications_.entry(ids->first());
    if (!entry)
        return;
    takeLocalTarget(entry->path, names_.shownName(*entry, texts_.locale()), QStringLiteral("app"),
                    QStringLiteral("Apps"));
}

void QuickLinkEditorSheet::save()
{
    // Repeats the test behind the Save button, since save() is public and can be called without a
    // click. finished_ stops a second save after the first has succeeded.
    if (finished_ || draft_.title.trimmed().isEmpty() || draft_.target.trimmed().isEmpty())
        return;
    // A refusal returns before finished_ is set, so the user can change the fields and save again,
    // or cancel. Without a handler the sheet simply closes.
    if (onSave_ && !onSave_(cleaned(draft_)))
        return;
    finished_ = true;
    QDialog::accept();
}

void QuickLinkEditorSheet::reject()
{
    // The flag is set before the callback runs. If onCancel_ itself closes the sheet and comes
    // back here, it is not called a second time.
    if (!finished_) {
        finished_ = true;
        if (onCancel_)
            onCancel_();
    }
    QDialog::reject();
}

} // namespace qm
