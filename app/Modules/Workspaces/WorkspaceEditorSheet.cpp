#include "app/Modules/Workspaces/WorkspaceEditorSheet.hpp"

#include "app/App/HotkeyRecorderView.hpp"
#include "app/App/TextEntryLimit.hpp"
#include "app/Modules/Workspaces/WorkspaceLauncher.hpp"
#include "app/Modules/Workspaces/WorkspaceLayoutGrid.hpp"
#include "app/Modules/Workspaces/WorkspacesModuleRuntime.hpp"
#include "app/UI/DesignSystem/ContentHeightScrollArea.hpp"
#include "app/UI/DesignSystem/MiniGridGlyph.hpp"
#include "app/UI/DesignSystem/PlainSymbolButton.hpp"
#include "app/UI/DesignSystem/PopUpMenu.hpp"
#include "app/UI/DesignSystem/QuietAppearance.hpp"
#include "app/UI/DesignSystem/QuietButton.hpp"
#include "app/UI/DesignSystem/QuietCard.hpp"
#include "app/UI/DesignSystem/QuietDivider.hpp"
#include "app/UI/DesignSystem/QuietLabel.hpp"
#include "app/UI/DesignSystem/QuietPalette.hpp"
#include "app/UI/DesignSystem/QuietScrollBar.hpp"
#include "app/UI/DesignSystem/SymbolView.hpp"
#include "core/Engines/DesktopEntryIndex.hpp"
#include "core/I18n/LocalizationManager.hpp"
#include "core/Storage/TextLimits.hpp"
#include "platform/DesktopLauncher.hpp"
#include "platform/FileDialogs.hpp"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLayoutItem>
#include <QLineEdit>
#include <QMenu>
#include <QScrollArea>
#include <QStyle>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

namespace qm {

namespace {

constexpr int sheetWidth = 560;
constexpr int sheetMargin = 20;
constexpr int scrollMaximumHeight = 360;
constexpr double labelTolerance = 0.02;

struct Fractions {
    double x, y, width, height;
};

Fractions fractionsOf(const TesselGridSelection& s)
{
    const auto cols = static_cast<double>(std::max<std::int64_t>(s.totalCols(), 1));
    const auto rows = static_cast<double>(std::max<std::int64_t>(s.totalRows(), 1));
    return {static_cast<double>(s.col()) / cols, static_cast<double>(s.row()) / rows,
            static_cast<double>(s.colSpan()) / cols, static_cast<double>(s.rowSpan()) / rows};
}

QWidget* cardHeading(const QString& text, const QString& symbol, QWidget* parent)
{
    auto* box = new QWidget(parent);
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    row->addWidget(new SymbolView(symbol, 12.5, &QuietAppearance::primary, box), 0, Qt::AlignTop);
    // A long title wraps rather than crowd out the buttons beside it.
    auto* label = new QuietLabel(text, 12.5, QFont::DemiBold, &QuietAppearance::primary, box);
    label->setWordWrap(true);
    row->addWidget(label, 1);
    return box;
}

void clear(QVBoxLayout* layout)
{
    while (QLayoutItem* item = layout->takeAt(0)) {
        if (QWidget* widget = item->widget()) {
            widget->hide();
            widget->deleteLater();
        }
        delete item;
    }
}

void appendUnique(QStringList& list, const QString& value)
{
    if (!list.contains(value))
        list.append(value);
}

} // namespace

const QList<WorkspaceEditorSheet::LayoutTemplate>& WorkspaceEditorSheet::layoutTemplates()
{
    static const QList<LayoutTemplate> templates = [] {
        struct Row {
            const char* nameKey;
            int col, row, colSpan, rowSpan;
        };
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

QString WorkspaceEditorSheet::layoutLabel(const std::optional<TesselGridSelection>& selection,
                                          const LocalizationManager& texts)
{
    if (!selection)
        return texts.string(QStringLiteral("module.workspaces.layout.default_frame"));
    const Fractions f = fractionsOf(*selection);
    for (const LayoutTemplate& t : layoutTemplates()) {
        const Fractions g = fractionsOf(t.selection);
        if (std::fabs(f.x - g.x) < labelTolerance && std::fabs(f.y - g.y) < labelTolerance
            && std::fabs(f.width - g.width) < labelTolerance && std::fabs(f.height - g.height) < labelTolerance) {
            return texts.string(t.nameKey);
        }
    }
    return texts.string(QStringLiteral("module.workspaces.layout.custom"));
}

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
            draft_.hotkey = descriptor ? std::optional(descriptor->displayString) : std::nullopt;
        },
        this);
    connect(recorder_, &HotkeyRecorderView::shortcutDisplayChanged, this,
            [this](const QString& text) { hotkeyDisplay_ = text; });
    header->addWidget(recorder_);
    column->addLayout(header);

    name_ = new QLineEdit(draft_.name, this);
    name_->setPlaceholderText(texts.string(QStringLiteral("module.workspaces.editor.name_placeholder")));
    TextEntryLimit::apply(*name_, TextLimits::name, services_.toast);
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
    rebuild();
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
        menu->clear();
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
    appsBody_ = new QVBoxLayout;
    appsBody_->setSpacing(4);
    column->addLayout(appsBody_);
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
    urlsBody_ = new QVBoxLayout;
    urlsBody_->setSpacing(4);
    column->addLayout(urlsBody_);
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
    filesBody_ = new QVBoxLayout;
    filesBody_->setSpacing(4);
    column->addLayout(filesBody_);
    return card;
}

QWidget* WorkspaceEditorSheet::removableRow(const QString& text, Qt::TextElideMode elide, std::function<void()> remove)
{
    auto* row = new QWidget(this);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* label = new QLabel(row);
    label->setFont(QuietAppearance::font(11.5));
    // An address or a path reads left to right, on the sheet's leading side.
    label->setAlignment(QStyle::visualAlignment(layoutDirection(), Qt::AlignLeft) | Qt::AlignVCenter);
    label->setText(services_.texts.leftToRight(QFontMetrics(label->font()).elidedText(text, elide, sheetWidth - 120)));
    label->setToolTip(text);
    layout->addWidget(label, 1);
    auto* button = new PlainSymbolButton(QStringLiteral("xmark.circle.fill"), 12, &QuietAppearance::tertiary, row);
    button->setAccessibleName(services_.texts.string(QStringLiteral("module.workspaces.editor.remove")));
    connect(button, &QAbstractButton::clicked, this, std::move(remove));
    layout->addWidget(button);
    return row;
}

QWidget* WorkspaceEditorSheet::appRow(const QString& entry)
{
    const ResolvedAppInfo info =
        WorkspaceLauncher::resolveApp(entry, services_.applications, services_.homeFolder, draft_.appCommands);
    const QString key = applicationKey(entry);
    auto* row = new QWidget(this);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 2, 0, 2);
    layout->setSpacing(10);
    if (!info.icon.isNull()) {
        auto* icon = new QLabel(row);
        icon->setFixedSize(20, 20);
        icon->setPixmap(info.icon.pixmap(20, 20));
        layout->addWidget(icon);
    } else {
        auto* symbol = new SymbolView(QStringLiteral("app"), 14, &QuietAppearance::secondary, row);
        symbol->setFrameWidth(20);
        layout->addWidget(symbol);
    }
    auto* texts = new QVBoxLayout;
    texts->setSpacing(1);
    // The program's name and what it is known by.
    for (QuietLabel* label : {new QuietLabel(info.displayName, 12, QFont::Medium, &QuietAppearance::primary, row),
                              new QuietLabel(key, 10, QFont::Normal, &QuietAppearance::tertiary, row)}) {
        label->setOwnDirection(true);
        texts->addWidget(label);
    }
    layout->addLayout(texts, 1);

    const std::optional<TesselGridSelection> selection = layoutSelection(key);
    if (selection) {
        const auto f = fractionsOf(*selection);
        auto* glyph = new MiniGridGlyph(MiniGridGlyph::Fractions{f.x, f.y, f.width, f.height}, row);
        glyph->setFixedSize(18, 13);
        layout->addWidget(glyph);
    }
    auto* menuButton =
        new QuietButton(QuietButtonStyle::Variant::secondary, layoutLabel(selection, services_.texts), row);
    menuButton->setSymbol(QStringLiteral("chevron.down"), 10);
    menuButton->setSymbolTrailing(true);
    menuButton->setSpreadsContent(true);
    menuButton->setFixedWidth(layoutMenuWidth(*menuButton));
    auto* menu = new QMenu(menuButton);
    menu->addAction(services_.texts.string(QStringLiteral("module.workspaces.editor.no_tiling")), this,
                    [this, key] { setLayout(std::nullopt, key); });
    menu->addSeparator();
    for (const LayoutTemplate& t : layoutTemplates()) {
        const TesselGridSelection chosen = t.selection;
        menu->addAction(services_.texts.string(t.nameKey), this, [this, chosen, key] { setLayout(chosen, key); });
    }
    connect(menuButton, &QAbstractButton::clicked, this,
            [menuButton, menu] { PopUpMenu::popUpBelow(*menu, *menuButton); });
    layoutMenus_.append(menuButton);
    layout->addWidget(menuButton);
    auto* remove = new PlainSymbolButton(QStringLiteral("xmark.circle.fill"), 12, &QuietAppearance::tertiary, row);
    remove->setAccessibleName(services_.texts.string(QStringLiteral("module.workspaces.editor.remove")));
    connect(remove, &QAbstractButton::clicked, this, [this, entry] { removeApp(entry); });
    layout->addWidget(remove);
    return row;
}

int WorkspaceEditorSheet::layoutMenuWidth(QuietButton& button)
{
    // One width for every row, so the menus line up, and room for the longest choice in
    // the UI language.
    if (layoutMenuWidth_ == 0) {
        const QString shown = button.text();
        QStringList choices = {layoutLabel(std::nullopt, services_.texts),
                               services_.texts.string(QStringLiteral("module.workspaces.layout.custom"))};
        for (const LayoutTemplate& t : layoutTemplates())
            choices << services_.texts.string(t.nameKey);
        layoutMenuWidth_ = 145;
        for (const QString& choice : choices) {
            button.setText(choice);
            layoutMenuWidth_ = std::max(layoutMenuWidth_, button.sizeHint().width());
        }
        button.setText(shown);
    }
    return layoutMenuWidth_;
}

void WorkspaceEditorSheet::rebuild()
{
    layoutMenus_.clear();
    clear(appsBody_);
    clear(urlsBody_);
    clear(filesBody_);
    if (draft_.apps.isEmpty()) {
        appsBody_->addWidget(new QuietLabel(services_.texts.string(QStringLiteral("module.workspaces.editor.no_apps")),
                                            11.5, QFont::Normal, &QuietAppearance::tertiary, this));
    }
    for (const QString& entry : std::as_const(draft_.apps))
        appsBody_->addWidget(appRow(entry));
    for (const QString& url : std::as_const(draft_.urls))
        urlsBody_->addWidget(removableRow(url, Qt::ElideRight, [this, url] { removeURL(url); }));
    if (draft_.files.isEmpty()) {
        filesBody_->addWidget(
            new QuietLabel(services_.texts.string(QStringLiteral("module.workspaces.editor.no_files")), 11.5,
                           QFont::Normal, &QuietAppearance::tertiary, this));
    }
    for (const QString& path : std::as_const(draft_.files))
        filesBody_->addWidget(removableRow(path, Qt::ElideMiddle, [this, path] { removeFile(path); }));
}

QStringList WorkspaceEditorSheet::layoutMenuTitles() const
{
    QStringList titles;
    for (const QuietButton* button : layoutMenus_)
        titles << button->text();
    return titles;
}

// ------------------------------------------------------------------ the draft

QString WorkspaceEditorSheet::applicationKey(const QString& entry) const
{
    return WorkspaceLauncher::resolveApp(entry, services_.applications, services_.homeFolder, draft_.appCommands)
        .bundleID.value_or(entry);
}

std::optional<TesselGridSelection> WorkspaceEditorSheet::layoutSelection(const QString& key) const
{
    for (const WorkspaceWindowLayout& layout : draft_.windowLayouts) {
        if (layout.appBundleID == key)
            return WorkspaceLayoutGrid::asTesselGridSelection(layout, WorkspaceLauncher::layoutResolution);
    }
    return std::nullopt;
}

void WorkspaceEditorSheet::setLayout(const std::optional<TesselGridSelection>& selection, const QString& key)
{
    draft_.windowLayouts.removeIf([&key](const WorkspaceWindowLayout& layout) { return layout.appBundleID == key; });
    if (selection)
        draft_.windowLayouts.append(WorkspaceLayoutGrid::fromSelection(key, *selection, std::nullopt));
    rebuild();
}

void WorkspaceEditorSheet::addApp(const QString& id)
{
    appendUnique(draft_.apps, id);
    rebuild();
}

void WorkspaceEditorSheet::addRunningApp(const RunningAppChoice& app)
{
    if (app.command && !draft_.commandOf(app.entry))
        draft_.appCommands.append(*app.command);
    addApp(app.entry);
}

void WorkspaceEditorSheet::removeApp(const QString& entry)
{
    const QString key = applicationKey(entry);
    draft_.apps.removeAll(entry);
    draft_.appCommands.removeIf([&entry](const WorkspaceAppCommand& command) { return command.app == entry; });
    draft_.windowLayouts.removeIf(
        [&](const WorkspaceWindowLayout& layout) { return layout.appBundleID == key || layout.appBundleID == entry; });
    rebuild();
}

void WorkspaceEditorSheet::appendURL()
{
    const QString trimmed = url_->text().trimmed();
    if (trimmed.isEmpty())
        return;
    appendUnique(draft_.urls, trimmed);
    url_->clear();
    rebuild();
}

void WorkspaceEditorSheet::removeURL(const QString& url)
{
    draft_.urls.removeAll(url);
    rebuild();
}

void WorkspaceEditorSheet::removeFile(const QString& path)
{
    draft_.files.removeAll(path);
    rebuild();
}

QList<WorkspaceEditorSheet::RunningAppChoice> WorkspaceEditorSheet::runningRegularApps() const
{
    QList<RunningAppChoice> apps;
    const qint64 own = QCoreApplication::applicationPid();
    for (const RunningApplication& app : services_.launcher.runningApplications()) {
        // A window class alone names nothing a launch could start.
        const auto target = services_.launcher.relaunchTarget(app);
        if (app.pid == own || !target)
            continue;
        const auto command = target->command ? WorkspaceAppCommand::of(*target->command) : std::nullopt;
        if (!target->command || command)
            apps << RunningAppChoice{target->entry, app.name, command};
    }
    std::stable_sort(apps.begin(), apps.end(),
                     [](const RunningAppChoice& a, const RunningAppChoice& b) { return a.name < b.name; });
    return apps;
}

void WorkspaceEditorSheet::pickApplications()
{
    const auto ids = services_.dialogs.chooseApplications(
        {services_.texts.string(QStringLiteral("module.workspaces.editor.choose_apps")),
         services_.applications.applications(), true, this});
    if (!ids)
        return;
    for (const QString& id : *ids)
        appendUnique(draft_.apps, id);
    rebuild();
}

void WorkspaceEditorSheet::pickFiles()
{
    OpenFileRequest request;
    request.title = services_.texts.string(QStringLiteral("module.workspaces.editor.add_files_title"));
    request.owner = this;
    const auto paths = services_.dialogs.chooseFilesToOpen(request);
    if (!paths)
        return;
    for (const QString& path : *paths)
        appendUnique(draft_.files, path);
    rebuild();
}

void WorkspaceEditorSheet::pickFolder()
{
    OpenFileRequest request;
    request.title = services_.texts.string(QStringLiteral("module.workspaces.editor.add_folder_title"));
    request.owner = this;
    const auto path = services_.dialogs.chooseFolder(request);
    if (!path)
        return;
    appendUnique(draft_.files, *path);
    rebuild();
}

void WorkspaceEditorSheet::save()
{
    if (finished_)
        return;
    WorkspaceProfile saved = draft_;
    saved.name = saved.name.trimmed();
    if (saved.name.isEmpty())
        saved.name = services_.texts.string(QStringLiteral("module.workspaces.editor.default_name"));
    saved.hotkey = hotkeyDisplay_.isEmpty() ? std::nullopt : std::optional(hotkeyDisplay_);
    if (onSave_ && !onSave_(saved))
        return;
    finished_ = true;
    draft_ = std::move(saved);
    QDialog::accept();
}

void WorkspaceEditorSheet::reject()
{
    if (!finished_) {
        finished_ = true;
        if (onCancel_)
            onCancel_();
    }
    QDialog::reject();
}

} // namespace qm
