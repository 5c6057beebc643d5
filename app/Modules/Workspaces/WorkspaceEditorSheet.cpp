/*
 * Edits a copy of a workspace profile and passes the result to the save handler when the user
 * saves. The sheet stacks a header with the shortcut recorder, a name field, and three cards for
 * applications, addresses and files. Each action on a card changes draft_ and then calls showApps,
 * showURLs or showFiles, and the lists' rows are filled from draft_ by their binding functions.
 * Window layouts are kept apart from the application list and matched to it by application key.
 * finished_ marks that the sheet has been saved or cancelled, so that neither handler runs after
 * that.
 */
#include "app/Modules/Workspaces/WorkspaceEditorSheet.hpp"

#include "app/App/HotkeyRecorderView.hpp"
#include "app/App/TextEntryLimit.hpp"
#include "app/Modules/Workspaces/WorkspaceEditorAppRow.hpp"
#include "app/Modules/Workspaces/WorkspaceEditorTextRow.hpp"
#include "app/Modules/Workspaces/WorkspaceLauncher.hpp"
#include "app/Modules/Workspaces/WorkspaceLayoutGrid.hpp"
#include "app/Modules/Workspaces/WorkspacesModuleRuntime.hpp"
#include "app/UI/DesignSystem/ContentHeightScrollArea.hpp"
#include "app/UI/DesignSystem/PopUpMenu.hpp"
#include "app/UI/DesignSystem/QuietAppearance.hpp"
#include "app/UI/DesignSystem/QuietButton.hpp"
#include "app/UI/DesignSystem/QuietCard.hpp"
#include "app/UI/DesignSystem/QuietDivider.hpp"
#include "app/UI/DesignSystem/QuietLabel.hpp"
#include "app/UI/DesignSystem/QuietPalette.hpp"
#include "app/UI/DesignSystem/QuietScrollBar.hpp"
#include "app/UI/DesignSystem/RecycledRowColumn.hpp"
#include "app/UI/DesignSystem/SymbolView.hpp"
#include "core/Engines/DesktopEntryIndex.hpp"
#include "core/I18n/LocalizationManager.hpp"
#include "core/Storage/TextLimits.hpp"
#include "platform/DesktopLauncher.hpp"
#include "platform/FileDialogs.hpp"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMenu>
#include <QScrollArea>
#include <QSet>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

namespace qm {

namespace {

constexpr int sheetWidth = 560;
constexpr int sheetMargin = 20;
constexpr int scrollMaximumHeight = 360;
// How far two fractions may differ and still count as the same place. It absorbs small rounding
// differences yet stays far below a sixth, about 0.167, the column step of the templates' grid, so
// neighbouring templates are not confused.
constexpr double labelTolerance = 0.02;
constexpr int rowSpacing = 4;
// What an address or a path shows of itself before it is shortened.
constexpr int rowTextWidth = sheetWidth - 120;

// A cell range's fractions of the screen.
WorkspaceWindowLayout fractionsOf(const TesselGridSelection& selection)
{
    return WorkspaceLayoutGrid::fromSelection(QString(), selection, std::nullopt);
}

QWidget* cardHeading(const QString& text, const QString& symbol, QWidget* parent)
{
    auto* box = new QWidget(parent);
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    // Aligned to the top, so that the symbol stays beside the first line when the title wraps.
    row->addWidget(new SymbolView(symbol, 12.5, &QuietAppearance::primary, box), 0, Qt::AlignTop);
    // A long title wraps rather than crowd out the buttons beside it.
    auto* label = new QuietLabel(text, 12.5, QFont::DemiBold, &QuietAppearance::primary, box);
    label->setWordWrap(true);
    row->addWidget(label, 1);
    return box;
}

// Appends each of `values` not in `list` yet, in order.
void appendNew(QStringList& list, const QStringList& values)
{
    // Kept in step with the list, which also drops repeats within `values`: adding b, a, b to a
    // list holding a gives a, b.
    QSet<QString> listed(list.cbegin(), list.cend());
    for (const QString& value : values) {
        if (!listed.contains(value)) {
            listed.insert(value);
            list.append(value);
        }
    }
}

// A list of `count` entries, or the note that stands for none.
void showCount(RecycledRowColumn& rows, QWidget* none, qsizetype count)
{
    if (none)
        none->setVisible(count == 0);
    // An empty list is hidden, and a hidden widget takes no room in the layout. `none` may be
    // null, as it is for the addresses, which have no note.
    rows.setVisible(count > 0);
    // Called even when the count is the same, as after a layout choice, because it is the only
    // call made here that tells the list its entries may have changed.
    rows.setItemCount(static_cast<int>(count));
}

} // namespace

// Built on the first call and shared from then on. The order matters twice: the row menus list the
// templates in it, and layoutLabel returns the first one that matches. The names are kept as keys,
// so the list does not depend on the UI language.
const QList<WorkspaceEditorSheet::LayoutTemplate>& WorkspaceEditorSheet::layoutTemplates()
{
    static const QList<LayoutTemplate> templates = [] {
        struct Row {
            const char* nameKey;
            int col, row, colSpan, rowSpan;
        };
        // Cells are counted from 0 on a grid of 6 columns by 4 rows, which divides evenly into
        // halves and, across, into thirds. The right third starts at column 4 and spans 2, so it
        // begins at 4/6 of the width and takes 2/6 of it.
        static constexpr Row rows[] = {
            {"module.workspaces.layout.full_screen", 0, 0, 6, 4},
            {"module.workspaces.layout.left_half", 0, 0, 3, 4},
            {"module.workspaces.layout.right_half", 3, 0, 3, 4},
            {"module.workspaces.layout.left_two_thirds", 0, 0, 4, 4},
            {"module.workspaces.layout.right_third", 4, 0, 2, 4},
            {"module.workspaces.layout.center", 1, 0, 4, 4},
            {"module.workspaces.layout.top_half", 0, 0, 6, 2},
            {"module.workspaces.layout.bottom_half", 0, 2, 6, 2},
            {"module.workspaces.layout.top_left", 0, 0, 3, 2},
            {"module.workspaces.layout.top_right", 3, 0, 3, 2},
            {"module.workspaces.layout.bottom_left", 0, 2, 3, 2},
            {"module.workspaces.layout.bottom_right", 3, 2, 3, 2},
        };
        QList<LayoutTemplate> list;
        for (const Row& r : rows)
            list.append(
                {QString::fromLatin1(r.nameKey), TesselGridSelection(r.col, r.row, r.colSpan, r.rowSpan, 6, 4)});
        return list;
    }();
    return templates;
}

// Names a selection by the part of the screen it covers, not by its cells, so one made on another
// grid still finds its template. Columns 0 to 5 of 12 over the full height cover half the width,
// just as 3 of 6 do, and read as the left half.
QString WorkspaceEditorSheet::layoutLabel(const std::optional<TesselGridSelection>& selection,
                                          const LocalizationManager& texts)
{
    if (!selection)
        return texts.string(QStringLiteral("module.workspaces.layout.default_frame"));
    const WorkspaceWindowLayout f = fractionsOf(*selection);
    for (const LayoutTemplate& t : layoutTemplates()) {
        const WorkspaceWindowLayout g = fractionsOf(t.selection);
        // All four fractions have to agree; a range of the right size in another place is not a
        // match.
        if (std::fabs(f.x - g.x) < labelTolerance && std::fabs(f.y - g.y) < labelTolerance
            && std::fabs(f.width - g.width) < labelTolerance && std::fabs(f.height - g.height) < labelTolerance) {
            return texts.string(t.nameKey);
        }
    }
    return texts.string(QStringLiteral("module.workspaces.layout.custom"));
}

// The profile is moved into draft_, so everything after that reads draft_ and not the parameter.
// hotkeyDisplay_ is set from draft_, which therefore has to be declared before it in the class.
WorkspaceEditorSheet::WorkspaceEditorSheet(WorkspaceProfile profile, Services services, SaveHandler onSave,
                                           std::function<void()> onCancel, QWidget* parent)
    : SheetDialog(parent)
    , draft_(std::move(profile))
    , hotkeyDisplay_(draft_.hotkey.value_or(QString()))
    , services_(std::move(services))
    , onSave_(std::move(onSave))
    , onCancel_(std::move(onCancel))
{
    const LocalizationManager& texts = services_.texts;
    setWindowTitle(texts.string(QStringLiteral("module.workspaces.edit")));
    setWindowModality(Qt::WindowModal);
    setFixedWidth(sheetWidth);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(sheetMargin, sheetMargin, sheetMargin, sheetMargin);
    column->setSpacing(14);
    // The sheet's height follows its content; the width stays.
    column->setSizeConstraint(QLayout::SetFixedSize);

    auto* header = new QHBoxLayout;
    header->addWidget(new QuietLabel(texts.string(QStringLiteral("module.workspaces.edit")), 16, QFont::DemiBold,
                                     &QuietAppearance::primary, this));
    header->addStretch(1);
    recorder_ = new HotkeyRecorderView(
        services_.texts, WorkspacesModuleRuntime::profileHotkeyID(draft_), hotkeyDisplay_, &services_.hotkeys,
        [this](const std::optional<HotkeyDescriptor>& descriptor) {
            // A cleared shortcut arrives without a descriptor and empties the draft's hotkey.
            draft_.hotkey = descriptor ? std::optional(descriptor->displayString) : std::nullopt;
        },
        this);
    // Follows the recorder's shown text, which is what save writes to the profile in place of
    // draft_.hotkey.
    connect(recorder_, &HotkeyRecorderView::shortcutDisplayChanged, this,
            [this](const QString& text) { hotkeyDisplay_ = text; });
    header->addWidget(recorder_);
    column->addLayout(header);

    name_ = new QLineEdit(draft_.name, this);
    name_->setPlaceholderText(texts.string(QStringLiteral("module.workspaces.editor.name_placeholder")));
    TextEntryLimit::apply(*name_, TextLimits::name, services_.toast);
    // The draft keeps the name exactly as typed, spaces included; trimming waits until save, so
    // the field is not altered under the user's hands.
    connect(name_, &QLineEdit::textChanged, this, [this](const QString& text) { draft_.name = text; });
    column->addWidget(name_);

    auto* cards = new QWidget(this);
    auto* cardColumn = new QVBoxLayout(cards);
    cardColumn->setContentsMargins(0, 0, 0, 0);
    cardColumn->setSpacing(14);
    cardColumn->addWidget(buildAppsCard());
    cardColumn->addWidget(buildURLsCard());
    cardColumn->addWidget(buildFilesCard());
    cardColumn->addStretch(1);
    // The width is what the sheet's margins leave, 560 − 2 × 20 = 520. Cards taller than the
    // maximum height scroll, while the name field and the buttons stay in view.
    scroll_ = new ContentHeightScrollArea(sheetWidth - 2 * sheetMargin, scrollMaximumHeight, this);
    scroll_->setWidget(cards);
    scroll_->setWidgetResizable(true);
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    QuietScrollBar::install(scroll_);
    column->addWidget(scroll_);
    column->addWidget(new QuietDivider(0.45, this));

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    cancel_ = new QuietButton(QuietButtonStyle::Variant::secondary,
                              texts.string(QStringLiteral("module.workspaces.editor.cancel")), this);
    save_ = new QuietButton(QuietButtonStyle::Variant::primary,
                            texts.string(QStringLiteral("module.workspaces.editor.save")), this);
    connect(cancel_, &QAbstractButton::clicked, this, &WorkspaceEditorSheet::reject);
    connect(save_, &QAbstractButton::clicked, this, &WorkspaceEditorSheet::save);
    buttons->addWidget(cancel_);
    buttons->addWidget(save_);
    column->addLayout(buttons);
    // Comes after the cards are built, since these calls use the lists and notes that the build
    // methods create.
    showApps();
    showURLs();
    showFiles();
}

// ------------------------------------------------------------------ cards

QWidget* WorkspaceEditorSheet::buildAppsCard()
{
    auto* card = new QuietCard(12, 10, this);
    QVBoxLayout* column = card->vertical(8);
    column->addWidget(cardHeading(services_.texts.string(QStringLiteral("module.workspaces.editor.apps")),
                                  QStringLiteral("macwindow"), card));
    // The buttons on a row of their own: beside the title they leave it no room in the
    // longer languages.
    auto* header = new QHBoxLayout;
    header->addStretch(1);
    auto* running =
        new QuietButton(QuietButtonStyle::Variant::ghost,
                        services_.texts.string(QStringLiteral("module.workspaces.editor.add_running")), card);
    // A borderless menu: its title in the accent colour and a chevron, not grey like a
    // button that cannot be used.
    running->setTextColor(&QuietPalette::accent);
    running->setSymbol(QStringLiteral("chevron.down"), 10);
    running->setSymbolTrailing(true);
    auto* menu = new QMenu(running);
    // Worked out afresh each time the menu opens, before it is placed by its width.
    connect(running, &QAbstractButton::clicked, this, [this, running, menu] {
        // Removes the actions of the previous opening, which would otherwise pile up with each
        // click.
        menu->clear();
        // Each action holds its own copy of the choice, because the list it comes from is gone by
        // the time an entry is clicked. An application without a name is listed by its entry.
        for (const RunningAppChoice& app : runningRegularApps())
            menu->addAction(app.name.isEmpty() ? app.entry : app.name, this, [this, app] { addRunningApp(app); });
        PopUpMenu::popUpBelow(*menu, *running);
    });
    header->addWidget(running);
    auto* choose = new QuietButton(QuietButtonStyle::Variant::secondary,
                                   services_.texts.string(QStringLiteral("module.workspaces.editor.choose_app")), card);
    connect(choose, &QAbstractButton::clicked, this, &WorkspaceEditorSheet::pickApplications);
    header->addWidget(choose);
    column->addLayout(header);
    noApps_ = new QuietLabel(services_.texts.string(QStringLiteral("module.workspaces.editor.no_apps")), 11.5,
                             QFont::Normal, &QuietAppearance::tertiary, card);
    column->addWidget(noApps_);
    // The first function makes a row that shows nothing yet, the second fills a row for an item
    // number. The number is an index into draft_.apps.
    apps_ = new RecycledRowColumn([this](QWidget* parent) { return makeAppRow(parent); },
                                  [this](QWidget* row, int item) { bindAppRow(row, item); }, rowSpacing, card);
    column->addWidget(apps_);
    return card;
}

QWidget* WorkspaceEditorSheet::buildURLsCard()
{
    auto* card = new QuietCard(12, 10, this);
    QVBoxLayout* column = card->vertical(8);
    column->addWidget(cardHeading(services_.texts.string(QStringLiteral("module.workspaces.editor.urls")),
                                  QStringLiteral("globe"), card));
    auto* input = new QHBoxLayout;
    input->setSpacing(8);
    url_ = new QLineEdit(card);
    url_->setPlaceholderText(QStringLiteral("https://example.com"));
    TextEntryLimit::apply(*url_, TextLimits::target, services_.toast);
    connect(url_, &QLineEdit::returnPressed, this, &WorkspaceEditorSheet::appendURL);
    input->addWidget(url_, 1);
    auto* add = new QuietButton(QuietButtonStyle::Variant::secondary,
                                services_.texts.string(QStringLiteral("module.workspaces.editor.add")), card);
    connect(add, &QAbstractButton::clicked, this, &WorkspaceEditorSheet::appendURL);
    input->addWidget(add);
    column->addLayout(input);
    // Shortened at the end, so that the start of an address, with its host, stays readable.
    urls_ = makeTextList(&WorkspaceProfile::urls, Qt::ElideRight, &WorkspaceEditorSheet::removeURL, card);
    column->addWidget(urls_);
    return card;
}

QWidget* WorkspaceEditorSheet::buildFilesCard()
{
    auto* card = new QuietCard(12, 10, this);
    QVBoxLayout* column = card->vertical(8);
    auto* header = new QHBoxLayout;
    header->addWidget(cardHeading(services_.texts.string(QStringLiteral("module.workspaces.editor.files")),
                                  QStringLiteral("folder"), card));
    header->addStretch(1);
    // Qt's dialogs choose files or a folder, not both at once.
    auto* files = new QuietButton(QuietButtonStyle::Variant::secondary,
                                  services_.texts.string(QStringLiteral("module.workspaces.editor.add_files")), card);
    connect(files, &QAbstractButton::clicked, this, &WorkspaceEditorSheet::pickFiles);
    auto* folder = new QuietButton(QuietButtonStyle::Variant::secondary,
                                   services_.texts.string(QStringLiteral("module.workspaces.editor.add_folder")), card);
    connect(folder, &QAbstractButton::clicked, this, &WorkspaceEditorSheet::pickFolder);
    header->addWidget(files);
    header->addWidget(folder);
    column->addLayout(header);
    noFiles_ = new QuietLabel(services_.texts.string(QStringLiteral("module.workspaces.editor.no_files")), 11.5,
                              QFont::Normal, &QuietAppearance::tertiary, card);
    column->addWidget(noFiles_);
    // Shortened in the middle, so that both the start of a path and the file name remain visible.
    files_ = makeTextList(&WorkspaceProfile::files, Qt::ElideMiddle, &WorkspaceEditorSheet::removeFile, card);
    column->addWidget(files_);
    return card;
}

// Serves the addresses and the files alike. `entries` says which list of the profile to show; it
// is applied to draft_ anew at every binding, so rows see the current entries and not those from
// when the list was made. `remove` is called with the text that the row reports.
RecycledRowColumn* WorkspaceEditorSheet::makeTextList(QStringList WorkspaceProfile::*entries, Qt::TextElideMode elide,
                                                      void (WorkspaceEditorSheet::*remove)(const QString&),
                                                      QWidget* card)
{
    return new RecycledRowColumn(
        [this, elide, remove](QWidget* parent) {
            auto* row = new WorkspaceEditorTextRow(services_.texts, elide, rowTextWidth, parent);
            connect(row, &WorkspaceEditorTextRow::removeRequested, this, remove);
            return row;
        },
        [this, entries](QWidget* row, int item) {
            const QStringList& listed = draft_.*entries;
            // A list shorter since is shown whole again at once.
            if (item < listed.size())
                static_cast<WorkspaceEditorTextRow*>(row)->showText(listed.at(item));
        },
        rowSpacing, card);
}

// The menu width is measured for the first row and kept for the later ones, with 0 meaning not yet
// measured. Measuring takes a button and a size calculation for every choice, and the rows need
// the same width anyway. `parent` must not be null, as it supplies the fonts.
WorkspaceEditorAppRow* WorkspaceEditorSheet::makeAppRow(QWidget* parent)
{
    if (layoutMenuWidth_ == 0)
        layoutMenuWidth_ = WorkspaceEditorAppRow::layoutMenuWidth(services_.texts, *parent);
    auto* row = new WorkspaceEditorAppRow(services_.texts, layoutMenuWidth_, parent);
    // Each acts on the application the row shows when it is used.
    connect(row, &WorkspaceEditorAppRow::layoutChosen, this,
            [this](const QString& entry, const std::optional<TesselGridSelection>& selection) {
                // The row reports its entry, but layouts are stored under the application key, so
                // the entry is translated here.
                setLayout(selection, applicationKey(entry));
            });
    connect(row, &WorkspaceEditorAppRow::removeRequested, this, &WorkspaceEditorSheet::removeApp);
    return row;
}

// Fills a row with whatever the draft holds at `item` now. An index past the end is ignored, as
// the list can have become shorter since the row was asked for.
void WorkspaceEditorSheet::bindAppRow(QWidget* row, int item)
{
    if (item >= draft_.apps.size())
        return;
    const QString& entry = draft_.apps.at(item);
    const ResolvedAppInfo info =
        WorkspaceLauncher::resolveApp(entry, services_.applications, services_.homeFolder, draft_.appCommands);
    // Must be the key that applicationKey gives for the same entry; otherwise a layout chosen in
    // this row would be stored under one key and looked up under another.
    const QString key = info.bundleID.value_or(entry);
    static_cast<WorkspaceEditorAppRow*>(row)->showApp(entry, info, key, layoutSelection(key));
}

void WorkspaceEditorSheet::showApps() { showCount(*apps_, noApps_, draft_.apps.size()); }

void WorkspaceEditorSheet::showURLs() { showCount(*urls_, nullptr, draft_.urls.size()); }

void WorkspaceEditorSheet::showFiles() { showCount(*files_, noFiles_, draft_.files.size()); }

// Covers only the rows that the list currently shows, which can be fewer than the draft's
// applications.
QStringList WorkspaceEditorSheet::layoutMenuTitles() const
{
    QStringList titles;
    for (const QWidget* row : apps_->shownRows())
        titles << static_cast<const WorkspaceEditorAppRow*>(row)->layoutMenuButton()->text();
    return titles;
}

// ------------------------------------------------------------------ the draft

QString WorkspaceEditorSheet::applicationKey(const QString& entry) const
{
    return WorkspaceLauncher::resolveApp(entry, services_.applications, services_.homeFolder, draft_.appCommands)
        .bundleID.value_or(entry);
}

// The first layout with the key decides. Stored layouts hold fractions, so they are turned back
// into cells at the launcher's layout resolution; no layout at all gives no selection, which is
// labelled as the default frame.
std::optional<TesselGridSelection> WorkspaceEditorSheet::layoutSelection(const QString& key) const
{
    for (const WorkspaceWindowLayout& layout : draft_.windowLayouts) {
        if (layout.appBundleID == key)
            return WorkspaceLayoutGrid::asTesselGridSelection(layout, WorkspaceLauncher::layoutResolution);
    }
    return std::nullopt;
}

// Removing before appending keeps one layout at most for a key. Without a selection nothing is
// appended, and the application goes back to having no layout.
void WorkspaceEditorSheet::setLayout(const std::optional<TesselGridSelection>& selection, const QString& key)
{
    draft_.windowLayouts.removeIf([&key](const WorkspaceWindowLayout& layout) { return layout.appBundleID == key; });
    if (selection)
        draft_.windowLayouts.append(WorkspaceLayoutGrid::fromSelection(key, *selection, std::nullopt));
    showApps();
}

void WorkspaceEditorSheet::addApp(const QString& id)
{
    appendNew(draft_.apps, {id});
    showApps();
}

void WorkspaceEditorSheet::addRunningApp(const RunningAppChoice& app)
{
    // The command goes in before the row is shown, because resolving the entry reads
    // draft_.appCommands. If the entry already has a command, that one is kept.
    if (app.command && !draft_.commandOf(app.entry))
        draft_.appCommands.append(*app.command);
    addApp(app.entry);
}

void WorkspaceEditorSheet::removeApp(const QString& entry)
{
    // Worked out first: resolving reads the commands, and the entry's own is removed below, after
    // which the key could come out differently.
    const QString key = applicationKey(entry);
    draft_.apps.removeAll(entry);
    draft_.appCommands.removeIf([&entry](const WorkspaceAppCommand& command) { return command.app == entry; });
    // Layouts stored under the plain entry go as well as those under the resolved key.
    draft_.windowLayouts.removeIf(
        [&](const WorkspaceWindowLayout& layout) { return layout.appBundleID == key || layout.appBundleID == entry; });
    // Has to stay last. `entry` can refer to the row's own text, which the row overwrites as soon
    // as it is filled for another application.
    showApps();
}

// Used by both the Return key and the add button. Blank input leaves the field as it is; an
// address that is already listed clears the field without adding a second row.
void WorkspaceEditorSheet::appendURL()
{
    const QString trimmed = url_->text().trimmed();
    if (trimmed.isEmpty())
        return;
    appendNew(draft_.urls, {trimmed});
    url_->clear();
    showURLs();
}

void WorkspaceEditorSheet::removeURL(const QString& url)
{
    draft_.urls.removeAll(url);
    showURLs();
}

void WorkspaceEditorSheet::removeFile(const QString& path)
{
    draft_.files.removeAll(path);
    showFiles();
}

// Lists the running applications that a workspace could start again, sorted by name. It leaves out
// this program itself and those for which the launcher finds no relaunch target.
QList<WorkspaceEditorSheet::RunningAppChoice> WorkspaceEditorSheet::runningRegularApps() const
{
    QList<RunningAppChoice> apps;
    const qint64 own = QCoreApplication::applicationPid();
    for (const RunningApplication& app : services_.launcher.runningApplications()) {
        // A window class alone names nothing a launch could start.
        const auto target = services_.launcher.relaunchTarget(app);
        if (app.pid == own || !target)
            continue;
        // A target without a command is kept as it is. One with a command is kept only if a
        // WorkspaceAppCommand can be made from it; otherwise the application is dropped, since its
        // entry would stand there without the command it needs.
        const auto command = target->command ? WorkspaceAppCommand::of(*target->command) : std::nullopt;
        if (!target->command || command)
            apps << RunningAppChoice{target->entry, app.name, command};
    }
    // Applications with equal names keep the order the launcher gave them. The comparison goes by
    // character codes, so capitals come before small letters: Zed is listed before atom.
    std::stable_sort(apps.begin(), apps.end(),
                     [](const RunningAppChoice& a, const RunningAppChoice& b) { return a.name < b.name; });
    return apps;
}

void WorkspaceEditorSheet::pickApplications()
{
    const auto ids = services_.dialogs.chooseApplications(
        {services_.texts.string(QStringLiteral("module.workspaces.editor.choose_apps")),
         services_.applications.applications(), true, this});
    // No value means that nothing was chosen, and the draft and the list stay as they are.
    if (!ids)
        return;
    appendNew(draft_.apps, *ids);
    showApps();
}

void WorkspaceEditorSheet::pickFiles()
{
    OpenFileRequest request;
    request.title = services_.texts.string(QStringLiteral("module.workspaces.editor.add_files_title"));
    request.owner = this;
    const auto paths = services_.dialogs.chooseFilesToOpen(request);
    if (!paths)
        return;
    appendNew(draft_.files, *paths);
    showFiles();
}

void WorkspaceEditorSheet::pickFolder()
{
    OpenFileRequest request;
    request.title = services_.texts.string(QStringLiteral("module.workspaces.editor.add_folder_title"));
    request.owner = this;
    const auto path = services_.dialogs.chooseFolder(request);
    if (!path)
        return;
    // Folders share the list with files, so they are checked for repeats together and removed
    // through removeFile too.
    appendNew(draft_.files, {*path});
    showFiles();
}

void WorkspaceEditorSheet::save()
{
    if (finished_)
        return;
    // Works on a copy, so if the handler refuses the profile, the draft and the fields remain as
    // the user left them.
    WorkspaceProfile saved = draft_;
    saved.name = saved.name.trimmed();
    // A name of nothing but spaces is empty after trimming and gets the default name as well.
    if (saved.name.isEmpty())
        saved.name = services_.texts.string(QStringLiteral("module.workspaces.editor.default_name"));
    saved.hotkey = hotkeyDisplay_.isEmpty() ? std::nullopt : std::optional(hotkeyDisplay_);
    // A handler that returns false keeps the sheet open for another try, which is why finished_ is
    // set only after this. Without a handler the save counts as accepted.
    if (onSave_ && !onSave_(saved))
        return;
    finished_ = true;
    draft_ = std::move(saved);
    QDialog::accept();
}

// Reached from the cancel button and, as in any QDialog, from the Escape key. After a save the
// cancel handler is not called.
void WorkspaceEditorSheet::reject()
{
    if (!finished_) {
        // Set before the handler runs, so that a handler which closes the sheet itself does not
        // get called a second time.
        finished_ = true;
        if (onCancel_)
            onCancel_();
    }
    QDialog::reject();
}

} // namespace qm
