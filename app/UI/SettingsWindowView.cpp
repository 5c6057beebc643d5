#include "app/UI/SettingsWindowView.hpp"

#include "app/App/AppCoordinator.hpp"
#include "app/App/SymbolIcons.hpp"
#include "core/Modules/ModuleRegistry.hpp"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace qm {

namespace {

QLabel* heading(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    QFont font = label->font();
    font.setPixelSize(18);
    font.setWeight(QFont::DemiBold);
    label->setFont(font);
    return label;
}

} // namespace

SettingsWindowView::SettingsWindowView(AppCoordinator& coordinator, QWidget* parent)
    : QWidget(parent), coordinator_(coordinator)
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    sidebar_ = new QListWidget(this);
    sidebar_->setFixedWidth(220);
    pageArea_ = new QScrollArea(this);
    pageArea_->setWidgetResizable(true);
    pageArea_->setFrameShape(QFrame::NoFrame);
    row->addWidget(sidebar_);
    row->addWidget(pageArea_, 1);

    connect(sidebar_, &QListWidget::currentRowChanged, this, [this](int index) {
        if (index >= 0 && index < static_cast<int>(entries_.size()))
            coordinator_.setSelectedSettingsDestination(entries_[static_cast<std::size_t>(index)]);
    });
    connect(&coordinator_, &AppCoordinator::selectedSettingsDestinationChanged, this, &SettingsWindowView::showDestination);
    connect(&coordinator_.localization(), &LocalizationManager::resolvedLanguageChanged, this, [this] {
        fillSidebar();
        showDestination();
    });
    fillSidebar();
    showDestination();
}

QWidget* SettingsWindowView::currentPage() const
{
    return pageArea_->widget();
}

void SettingsWindowView::fillSidebar()
{
    LocalizationManager& texts = coordinator_.localization();
    const QSignalBlocker blocker(sidebar_);
    sidebar_->clear();
    entries_.clear();
    auto add = [&](const SettingsDestination& destination, const QString& title, const QString& symbol) {
        entries_.push_back(destination);
        sidebar_->addItem(new QListWidgetItem(symbolIcon(symbol), title));
    };
    add(SettingsDestination::overview(), texts.string(QStringLiteral("ui.settings.modules")), QStringLiteral("square.grid.2x2"));
    add(SettingsDestination::general(), texts.string(QStringLiteral("ui.settings.general")), QStringLiteral("gearshape"));
    add(SettingsDestination::permissions(), texts.string(QStringLiteral("ui.permissions.title")),
        QStringLiteral("info.circle"));
    for (const ModuleDescriptor& descriptor : coordinator_.moduleRegistry().descriptors())
        add(SettingsDestination::module(descriptor.id), texts.string(descriptor.titleKey), descriptor.sfSymbol);
}

void SettingsWindowView::showDestination()
{
    const SettingsDestination destination =
        coordinator_.selectedSettingsDestination().value_or(SettingsDestination::overview());
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        if (entries_[i] == destination) {
            const QSignalBlocker blocker(sidebar_);
            sidebar_->setCurrentRow(static_cast<int>(i));
        }
    }
    QWidget* page = nullptr;
    switch (destination.kind()) {
    case SettingsDestination::Kind::overview:
        page = makeOverviewPage();
        break;
    case SettingsDestination::Kind::general:
        page = makeGeneralPage();
        break;
    case SettingsDestination::Kind::permissions:
        page = makePermissionsPage();
        break;
    case SettingsDestination::Kind::module:
        page = makeModulePage(*destination.moduleID());
        break;
    }
    page->setObjectName(QStringLiteral("settingsPage"));
    pageArea_->setWidget(page); // deletes the previous page
}

QWidget* SettingsWindowView::makeOverviewPage()
{
    LocalizationManager& texts = coordinator_.localization();
    auto* page = new QWidget;
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(24, 24, 24, 24);
    column->addWidget(heading(texts.string(QStringLiteral("ui.settings.modules")), page));
    auto* enableAll = new QPushButton(texts.string(QStringLiteral("ui.control_center.enable_all")), page);
    enableAll->setObjectName(QStringLiteral("enableAllButton"));
    connect(enableAll, &QPushButton::clicked, this, [this] { coordinator_.enableAllAvailableModules(); });
    column->addWidget(enableAll, 0, Qt::AlignLeft);
    column->addStretch(1);
    return page;
}

QWidget* SettingsWindowView::makeGeneralPage()
{
    LocalizationManager& texts = coordinator_.localization();
    auto* page = new QWidget;
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(12);
    column->addWidget(heading(texts.string(QStringLiteral("ui.settings.general")), page));

    auto* language = new QComboBox(page);
    language->setObjectName(QStringLiteral("languagePicker"));
    for (AppLanguage choice : allAppLanguages)
        language->addItem(displayName(choice), static_cast<int>(choice));
    language->setCurrentIndex(language->findData(static_cast<int>(coordinator_.cachedSettings().language)));
    connect(language, &QComboBox::activated, this, [this, language](int index) {
        coordinator_.setLanguage(static_cast<AppLanguage>(language->itemData(index).toInt()));
    });
    auto* languageRow = new QHBoxLayout;
    languageRow->addWidget(new QLabel(texts.string(QStringLiteral("ui.settings.language")), page));
    languageRow->addWidget(language, 1);
    column->addLayout(languageRow);

    auto* login = new QCheckBox(texts.string(QStringLiteral("ui.settings.launch_at_login")), page);
    login->setObjectName(QStringLiteral("launchAtLoginSwitch"));
    login->setChecked(coordinator_.launchAtLogin());
    auto* loginError = new QLabel(page);
    loginError->setWordWrap(true);
    loginError->setText(coordinator_.launchAtLoginError().value_or(QString()));
    connect(login, &QCheckBox::clicked, this, [this, login](bool checked) {
        coordinator_.setLaunchAtLogin(checked);
        login->setChecked(coordinator_.launchAtLogin()); // the state the desktop really has
    });
    connect(&coordinator_, &AppCoordinator::launchAtLoginErrorChanged, loginError,
            [this, loginError] { loginError->setText(coordinator_.launchAtLoginError().value_or(QString())); });
    column->addWidget(login);
    column->addWidget(loginError);

    column->addWidget(heading(texts.string(QStringLiteral("ui.backup.title")), page));
    auto* buttons = new QHBoxLayout;
    auto* exportButton = new QPushButton(texts.string(QStringLiteral("ui.backup.export")), page);
    exportButton->setObjectName(QStringLiteral("exportBackupButton"));
    auto* importButton = new QPushButton(texts.string(QStringLiteral("ui.backup.import")), page);
    importButton->setObjectName(QStringLiteral("importBackupButton"));
    buttons->addWidget(exportButton);
    buttons->addWidget(importButton);
    buttons->addStretch(1);
    column->addLayout(buttons);
    auto* status = new QLabel(page);
    status->setObjectName(QStringLiteral("backupStatus"));
    status->setWordWrap(true);
    auto showStatus = [this, status] {
        status->setText(coordinator_.backupStatusMessage().value_or(QString()));
        status->setStyleSheet(coordinator_.backupStatusIsError() ? QStringLiteral("color: #b0402f;") : QString());
    };
    showStatus();
    connect(&coordinator_, &AppCoordinator::backupStatusMessageChanged, status, showStatus);
    connect(&coordinator_, &AppCoordinator::backupStatusIsErrorChanged, status, showStatus);
    // Queued, so the click finishes before the modal dialog starts its own loop.
    connect(exportButton, &QPushButton::clicked, this, [this] { coordinator_.exportBackupViaPanel(); }, Qt::QueuedConnection);
    connect(importButton, &QPushButton::clicked, this, [this] { coordinator_.importBackupViaPanel(); }, Qt::QueuedConnection);
    column->addWidget(status);
    column->addStretch(1);
    return page;
}

QWidget* SettingsWindowView::makePermissionsPage()
{
    LocalizationManager& texts = coordinator_.localization();
    auto* page = new QWidget;
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(24, 24, 24, 24);
    column->addWidget(heading(texts.string(QStringLiteral("ui.permissions.title")), page));
    column->addStretch(1);
    return page;
}

QWidget* SettingsWindowView::makeModulePage(ModuleID id)
{
    LocalizationManager& texts = coordinator_.localization();
    const ModuleDescriptor& descriptor = coordinator_.moduleRegistry().descriptor(id);
    auto* page = new QWidget;
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(12);
    auto* header = new QHBoxLayout;
    header->addWidget(heading(texts.string(descriptor.titleKey), page), 1);
    auto* enabled = new QCheckBox(page);
    enabled->setObjectName(QStringLiteral("moduleEnabledSwitch"));
    enabled->setChecked(coordinator_.moduleRegistry().isEnabled(id));
    connect(enabled, &QCheckBox::clicked, this, [this, id](bool on) { coordinator_.setModuleEnabled(on, id); });
    header->addWidget(enabled);
    column->addLayout(header);

    auto* shortcut = new QLabel(texts.string(QStringLiteral("ui.settings.shortcuts")) + QStringLiteral(": ") +
                                    coordinator_.hotkeyDisplay(id),
                                page);
    column->addWidget(shortcut);
    column->addWidget(coordinator_.runtime(id).makeSettingsView().release());
    column->addStretch(1);
    return page;
}

} // namespace qm
