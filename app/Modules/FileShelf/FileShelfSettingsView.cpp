#include "app/Modules/FileShelf/FileShelfSettingsView.hpp"

#include "app/App/ModuleContext.hpp"
#include "app/Modules/FileShelf/FileShelfModuleRuntime.hpp"
#include "app/Modules/FileShelf/FileShelfStore.hpp"
#include "app/UI/DesignSystem/QuietAppearance.hpp"
#include "app/UI/DesignSystem/QuietButton.hpp"
#include "app/UI/DesignSystem/QuietCard.hpp"
#include "app/UI/DesignSystem/QuietDivider.hpp"
#include "app/UI/DesignSystem/QuietLabel.hpp"
#include "app/UI/DesignSystem/QuietPalette.hpp"
#include "app/UI/DesignSystem/QuietToggleRow.hpp"
#include "app/UI/DesignSystem/SymbolView.hpp"
#include "core/Engines/ShortcutText.hpp"
#include "core/I18n/LocalizationManager.hpp"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace qm {

FileShelfSettingsView::FileShelfSettingsView(FileShelfModuleRuntime& runtime, QWidget* parent)
    : QWidget(parent), runtime_(&runtime)
{
    setLayoutDirection(runtime.context().localization().isRTL() ? Qt::RightToLeft : Qt::LeftToRight);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(14);
    column->addWidget(buildOpenCard());
    column->addWidget(buildStagedCard());
    column->addStretch(1);

    connect(&runtime.context(), &ModuleContext::cachedSettingsChanged, this,
            &FileShelfSettingsView::refreshDescription);
    connect(&runtime, &FileShelfModuleRuntime::shakeToOpenEnabledChanged, this,
            [this](bool on) { shakeRow_->setOn(on); });
    connect(&runtime.store(), &FileShelfStore::itemsChanged, this, &FileShelfSettingsView::refreshStaged);
    refreshDescription();
    refreshStaged();
}

QWidget* FileShelfSettingsView::buildOpenCard()
{
    auto* card = new QuietCard(14, 10, this);
    auto* column = card->vertical(12);
    auto* top = new QHBoxLayout();
    auto* texts = new QVBoxLayout();
    texts->setSpacing(2);
    texts->addWidget(new QuietLabel(runtime_->context().localization().string(QStringLiteral("module.fileshelf.title")),
                                    13.5, QFont::DemiBold, &QuietAppearance::primary, card));
    description_ = new QuietLabel(QString(), 11.5, QFont::Normal, &QuietAppearance::secondary, card);
    description_->setWordWrap(true);
    texts->addWidget(description_);
    top->addLayout(texts, 1);
    auto* open = new QuietButton(QuietButtonStyle::Variant::primary, QStringLiteral("Open Shelf"), card);
    open->setSymbol(QStringLiteral("tray.and.arrow.down"), 12);
    connect(open, &QAbstractButton::clicked, this, [this] {
        if (runtime_) {
            runtime_->openShelf(false);
        }
    });
    openShelf_ = open;
    top->addWidget(open, 0, Qt::AlignVCenter);
    column->addLayout(top);
    column->addWidget(new QuietDivider(0.45, card));
    shakeRow_ =
        new QuietToggleRow(QStringLiteral("hand.wave"), QStringLiteral("Shake Cursor While Dragging"),
                           QStringLiteral("Reveals File Shelf near your cursor when shaking while dragging files"),
                           runtime_->isShakeToOpenEnabled(), card);
    connect(shakeRow_, &QuietToggleRow::toggled, this, [this](bool on) {
        if (runtime_) {
            runtime_->setShakeToOpenEnabled(on);
        }
    });
    column->addWidget(shakeRow_);
    return card;
}

QWidget* FileShelfSettingsView::buildStagedCard()
{
    auto* card = new QuietCard(14, 10, this);
    auto* row = card->horizontal(12);
    auto* symbol =
        new SymbolView(QStringLiteral("doc.on.doc"), 14, QuietAppearance::colorOf(&QuietPalette::slateBlue), card);
    symbol->setFrameWidth(22);
    row->addWidget(symbol);
    row->addWidget(
        new QuietLabel(QStringLiteral("Currently Staged Items"), 13, QFont::Medium, &QuietAppearance::primary, card),
        1);
    count_ = new QuietLabel(QString(), 12.5, QFont::DemiBold, &QuietAppearance::secondary, card);
    row->addWidget(count_);
    auto* clear = new QuietButton(QuietButtonStyle::Variant::subtle, QStringLiteral("Clear All"), card);
    connect(clear, &QAbstractButton::clicked, this, [this] {
        if (runtime_) {
            runtime_->clearShelf();
        }
    });
    clearAll_ = clear;
    row->addWidget(clear);
    return card;
}

void FileShelfSettingsView::refreshDescription()
{
    if (!runtime_) {
        return;
    }
    const QString shortcut = runtime_->shortcutText();
    const QString shown = shortcut.isEmpty() ? QStringLiteral("Control Center") : ShortcutText::forDisplay(shortcut);
    description_->setText(QStringLiteral("Open with ") + shown
                          + QStringLiteral(", Control Center, or shake cursor while dragging"));
}

void FileShelfSettingsView::refreshStaged()
{
    if (!runtime_) {
        return;
    }
    const int count = runtime_->stagedItemCount();
    count_->setText(QString::number(count));
    clearAll_->setVisible(count > 0);
}

QString FileShelfSettingsView::description() const { return description_->text(); }

QString FileShelfSettingsView::stagedCount() const { return count_->text(); }

bool FileShelfSettingsView::showsClearAll() const { return clearAll_->isVisibleTo(this); }

} // namespace qm
