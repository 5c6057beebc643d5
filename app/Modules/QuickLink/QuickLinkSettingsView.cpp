#include "app/Modules/QuickLink/QuickLinkSettingsView.hpp"

#include "app/App/ModuleContext.hpp"
#include "app/Modules/QuickLink/QuickLinkEditorSheet.hpp"
#include "app/Modules/QuickLink/QuickLinkInspection.hpp"
#include "app/Modules/QuickLink/QuickLinkModuleRuntime.hpp"
#include "app/UI/DesignSystem/InlineCodeLabel.hpp"
#include "app/UI/DesignSystem/QuietAppearance.hpp"
#include "app/UI/DesignSystem/QuietButton.hpp"
#include "app/UI/DesignSystem/QuietCard.hpp"
#include "app/UI/DesignSystem/QuietDivider.hpp"
#include "app/UI/DesignSystem/QuietEmptyState.hpp"
#include "app/UI/DesignSystem/QuietLabel.hpp"
#include "app/UI/DesignSystem/QuietPalette.hpp"
#include "app/UI/DesignSystem/SymbolView.hpp"
#include "core/I18n/LocalizationManager.hpp"
#include "core/Storage/IsoDate.hpp"
#include "platform/DesktopLauncher.hpp"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>
#include <QVBoxLayout>

namespace qm {

namespace {

// A row on its faint rounded plate.
class LinkRow final : public QWidget {
public:
    using QWidget::QWidget;
    bool showsMissing = false;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath plate;
        plate.addRoundedRect(QRectF(rect()), 8, 8);
        painter.fillPath(plate, QuietAppearance::primaryAt(QuietAppearance::appearancePalette(this), 0.025));
    }
};

// The category on a small capsule, exactly as stored.
class CategoryCapsule final : public QuietLabel {
public:
    CategoryCapsule(const QString& text, QWidget* parent)
        : QuietLabel(text, 10.5, QFont::Normal, &QuietAppearance::secondary, parent)
    {
        setContentsMargins(6, 2, 6, 2);
        setOwnDirection(true);
    }

protected:
    void paintEvent(QPaintEvent* event) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath capsule;
        capsule.addRoundedRect(QRectF(rect()), height() / 2.0, height() / 2.0);
        painter.fillPath(capsule, QuietAppearance::primaryAt(QuietAppearance::appearancePalette(this), 0.05));
        painter.end();
        QuietLabel::paintEvent(event);
    }
};

QuietButton* iconButton(const QString& symbol, const QString& help, QWidget* parent)
{
    auto* button = new QuietButton(QuietButtonStyle::Variant::ghost, QString(), parent);
    button->setSymbol(symbol, 12);
    button->setToolTip(help);
    button->setAccessibleName(help);
    return button;
}

} // namespace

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
    rowsLayout_ = new QVBoxLayout;
    rowsLayout_->setSpacing(8);
    list->addLayout(rowsLayout_);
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

QuickLinkEditorSheet* QuickLinkSettingsView::editorSheet() const { return sheet_; }

int QuickLinkSettingsView::rowCount() const { return static_cast<int>(rows_.size()); }

QAbstractButton* QuickLinkSettingsView::rowButton(int row, const QString& symbol) const
{
    for (auto* button : rows_.at(row)->findChildren<QuietButton*>()) {
        if (button->symbolName() == symbol)
            return button;
    }
    return nullptr;
}

bool QuickLinkSettingsView::rowShowsMissing(int row) const
{
    return static_cast<LinkRow*>(rows_.at(row))->showsMissing;
}

void QuickLinkSettingsView::scheduleRebuild()
{
    // A row's own button may be the sender of the change: rebuild once it has returned.
    if (rebuildPending_)
        return;
    rebuildPending_ = true;
    QTimer::singleShot(0, this, [this] {
        rebuildPending_ = false;
        rebuild();
    });
}

void QuickLinkSettingsView::rebuild()
{
    for (QWidget* row : std::as_const(rows_))
        row->deleteLater();
    rows_.clear();
    const QList<QuickLinkItem>& items = runtime_.store().items();
    empty_->setVisible(items.isEmpty());
    listBox_->setVisible(!items.isEmpty());
    for (const QuickLinkItem& item : items) {
        QWidget* row = makeRow(item);
        rowsLayout_->addWidget(row);
        rows_.append(row);
    }
}

QWidget* QuickLinkSettingsView::makeRow(const QuickLinkItem& item)
{
    const QuickLinkVisualMetadata metadata = inspectQuickLink(item, runtime_.context().quickLinkResolver());
    const LocalizationManager& strings = runtime_.context().localization();
    auto* row = new LinkRow(listBox_);
    row->showsMissing = metadata.isBroken;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(8, 6, 8, 6);
    layout->setSpacing(12);

    if (!metadata.fileIcon.isNull()) {
        auto* icon = new QLabel(row);
        icon->setFixedSize(22, 22);
        icon->setPixmap(metadata.fileIcon.pixmap(22, 22));
        layout->addWidget(icon);
    } else {
        auto* symbol = new SymbolView(
            metadata.sfSymbol, 14,
            QuietAppearance::colorOf(metadata.isBroken ? &QuietPalette::critical : &QuietPalette::accent), row);
        symbol->setFrameWidth(22);
        layout->addWidget(symbol);
    }

    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto* first = new QHBoxLayout;
    first->setSpacing(6);
    auto* title = new QuietLabel(item.title, 13, QFont::Medium, &QuietAppearance::primary, row);
    title->setOwnDirection(true);
    first->addWidget(title);
    first->addWidget(new CategoryCapsule(item.category, row));
    if (metadata.isBroken) {
        first->addWidget(new QuietLabel(strings.string(QStringLiteral("module.quicklink.settings.missing_path")), 10,
                                        QFont::Medium, QuietAppearance::colorOf(&QuietPalette::critical), row));
    }
    first->addStretch(1);
    texts->addLayout(first);
    auto* target = new QuietLabel(item.target, 11, QFont::Normal, &QuietAppearance::secondary, row);
    target->setOwnDirection(true);
    texts->addWidget(target);
    layout->addLayout(texts, 1);

    QPointer<QuickLinkModuleRuntime> runtime(&runtime_);
    auto* launch = iconButton(QStringLiteral("arrow.up.right.square"),
                              strings.string(QStringLiteral("module.quicklink.settings.launch")), row);
    connect(launch, &QAbstractButton::clicked, this, [runtime, item] {
        if (runtime)
            runtime->runItemAction(item);
    });
    auto* edit =
        iconButton(QStringLiteral("pencil"), strings.string(QStringLiteral("module.quicklink.settings.edit")), row);
    connect(edit, &QAbstractButton::clicked, this, [this, item] { this->edit(item); });
    auto* remove =
        iconButton(QStringLiteral("trash"), strings.string(QStringLiteral("module.quicklink.settings.delete")), row);
    remove->setSymbolColor(&QuietPalette::critical);
    connect(remove, &QAbstractButton::clicked, this, [runtime, id = item.id] {
        if (!runtime)
            return;
        runtime->store().remove(id);
        runtime->registerItemHotkeys();
    });
    for (QuietButton* button : {launch, edit, remove})
        layout->addWidget(button);
    return row;
}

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

void QuickLinkSettingsView::restoreDefaults()
{
    runtime_.store().resetToDefaults();
    runtime_.registerItemHotkeys();
}

void QuickLinkSettingsView::openSheet(const QuickLinkItem& item, bool isNew)
{
    if (sheet_)
        sheet_->deleteLater();
    QPointer<QuickLinkModuleRuntime> runtime(&runtime_);
    ModuleContext& context = runtime_.context();
    sheet_ = new QuickLinkEditorSheet(
        item, isNew, context.hotkeyManager(), context.fileDialogs(), context.platform().launcher->applications(),
        context.toastManager(), context.localization(),
        [runtime, isNew](const QuickLinkItem& saved) {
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
    sheet_->setAttribute(Qt::WA_DeleteOnClose);
    sheet_->open();
}

} // namespace qm
