#include "app/UI/CommandPaletteView.hpp"

#include "app/App/AppCoordinator.hpp"
#include "app/App/SymbolIcons.hpp"
#include "core/Modules/ModuleRegistry.hpp"

#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QVBoxLayout>

namespace qm {

CommandPaletteView::CommandPaletteView(AppCoordinator& coordinator, std::function<void()> onDismiss, QWidget* parent)
    : QWidget(parent), coordinator_(coordinator), onDismiss_(std::move(onDismiss))
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(10);
    query_ = new QLineEdit(this);
    query_->setPlaceholderText(coordinator_.localization().string(QStringLiteral("ui.command_palette.placeholder")));
    QFont font = query_->font();
    font.setPixelSize(18);
    query_->setFont(font);
    list_ = new QListWidget(this);
    list_->setFrameShape(QFrame::NoFrame);
    column->addWidget(query_);
    column->addWidget(list_, 1);

    query_->installEventFilter(this);
    connect(query_, &QLineEdit::textChanged, this, &CommandPaletteView::reload);
    connect(list_, &QListWidget::itemActivated, this, &CommandPaletteView::runSelected);
    reload();
    setFocusProxy(query_);
}

bool CommandPaletteView::fuzzyMatches(const QString& query, const QString& text)
{
    if (query.isEmpty())
        return true;
    if (text.contains(query, Qt::CaseInsensitive))
        return true;
    const QString q = query.toLower();
    const QString t = text.toLower();
    qsizetype at = 0;
    for (const QChar c : q) {
        at = t.indexOf(c, at);
        if (at < 0)
            return false;
        ++at;
    }
    return true;
}

void CommandPaletteView::reload()
{
    const QString query = query_->text().trimmed();
    rows_.clear();
    auto matches = [&](std::initializer_list<QString> texts) {
        for (const QString& text : texts)
            if (fuzzyMatches(query, text))
                return true;
        return false;
    };

    QPointer<AppCoordinator> coordinator(&coordinator_);
    for (const QuickLinkItem& link : coordinator_.pinnedQuickLinks()) {
        if (!matches({link.title, link.target}))
            continue;
        const std::optional<QString> search = link.isSearchTemplate && !query.isEmpty() ? std::optional(query) : std::nullopt;
        rows_.push_back({link.title, link.target, QStringLiteral("link"), [coordinator, link, search] {
                             if (coordinator)
                                 coordinator->launchQuickLink(link, search);
                         }});
    }
    ModuleRegistry& registry = coordinator_.moduleRegistry();
    for (const ModuleDescriptor& descriptor : registry.descriptors()) {
        if (!registry.isEnabled(descriptor.id))
            continue;
        for (const CommandPaletteItem& item : coordinator_.runtime(descriptor.id).commandPaletteItems(query)) {
            bool keep = query.isEmpty() || matches({item.title, item.subtitle.value_or(QString())});
            for (const QString& keyword : item.keywords)
                keep = keep || fuzzyMatches(query, keyword);
            if (keep)
                rows_.push_back({item.title, item.subtitle.value_or(QString()), item.sfSymbol, item.action});
        }
    }
    const QString settingsTitle = coordinator_.localization().string(QStringLiteral("ui.settings.title"));
    if (matches({settingsTitle}))
        rows_.push_back({settingsTitle, QString(), QStringLiteral("gearshape"), [coordinator] {
                             if (coordinator)
                                 coordinator->openSettings(SettingsDestination::overview());
                         }});

    list_->clear();
    for (const Row& row : rows_) {
        auto* item = new QListWidgetItem(symbolIcon(row.symbol),
                                         row.subtitle.isEmpty() ? row.title : row.title + QStringLiteral("  —  ") + row.subtitle);
        list_->addItem(item);
    }
    if (!rows_.empty())
        list_->setCurrentRow(0);
}

void CommandPaletteView::runSelected()
{
    const int index = list_->currentRow();
    if (index < 0 || index >= static_cast<int>(rows_.size()))
        return;
    const auto action = rows_[static_cast<std::size_t>(index)].action;
    if (onDismiss_)
        onDismiss_();
    if (action)
        action();
}

void CommandPaletteView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // The panel takes the keyboard without becoming active; keys go to its focus widget.
    query_->setFocus(Qt::OtherFocusReason);
}

bool CommandPaletteView::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == query_ && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        switch (key->key()) {
        case Qt::Key_Escape:
            if (onDismiss_)
                onDismiss_();
            return true;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            runSelected();
            return true;
        case Qt::Key_Down:
            list_->setCurrentRow(std::min(list_->currentRow() + 1, list_->count() - 1));
            return true;
        case Qt::Key_Up:
            list_->setCurrentRow(std::max(list_->currentRow() - 1, 0));
            return true;
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace qm
