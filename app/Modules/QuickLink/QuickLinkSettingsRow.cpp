/*
 * Builds a row's widgets once in the constructor and refills them in bind(), so that one row can
 * stand for one link after another. The constructor sets what stays the same for each link: the
 * tool tips, the text of the missing mark, the layout and the tint of the delete button. The row
 * keeps no copy of the link and connects none of its buttons. Whoever owns the row has to connect
 * them and find out at the click which link the row shows.
 */
#include "app/Modules/QuickLink/QuickLinkSettingsRow.hpp"

#include "app/Modules/QuickLink/QuickLinkInspection.hpp"
#include "app/UI/DesignSystem/CapsuleLabel.hpp"
#include "app/UI/DesignSystem/QuietAppearance.hpp"
#include "app/UI/DesignSystem/QuietButton.hpp"
#include "app/UI/DesignSystem/QuietLabel.hpp"
#include "app/UI/DesignSystem/QuietPalette.hpp"
#include "app/UI/DesignSystem/RowText.hpp"
#include "app/UI/DesignSystem/SymbolView.hpp"
#include "core/I18n/LocalizationManager.hpp"
#include "core/Storage/QuickLinkItem.hpp"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace qm {

namespace {

// Used for the file icon and for the symbol's frame alike, so the text column starts at the same
// place whichever of the two shows.
constexpr int iconSize = 22;

// The button has no text of its own, so the help text also serves as its accessible name.
QuietButton* iconButton(const QString& symbol, const QString& help, QWidget* parent)
{
    auto* button = new QuietButton(QuietButtonStyle::Variant::ghost, QString(), parent);
    button->setSymbol(symbol, 12);
    button->setToolTip(help);
    button->setAccessibleName(help);
    return button;
}

} // namespace

// The row is the parent of its widgets and deletes them with itself, so the fields can be plain
// pointers.
QuickLinkSettingsRow::QuickLinkSettingsRow(const LocalizationManager& texts, QWidget* parent)
    : FaintPlate(8, 0.025, parent)
    , fileIcon_(new QLabel(this))
    , symbol_(new SymbolView(QString(), 14, QuietAppearance::colorOf(&QuietPalette::accent), this))
    , title_(new QuietLabel(QString(), 13, QFont::Medium, &QuietAppearance::primary, this))
    , category_(new CapsuleLabel(QFont::Normal, 0.05, this))
    , missing_(new QuietLabel(texts.string(QStringLiteral("module.quicklink.settings.missing_path")), 10,
                              QFont::Medium, QuietAppearance::colorOf(&QuietPalette::critical), this))
    , target_(new QuietLabel(QString(), 11, QFont::Normal, &QuietAppearance::secondary, this))
    , launch_(iconButton(QStringLiteral("arrow.up.right.square"),
                         texts.string(QStringLiteral("module.quicklink.settings.launch")), this))
    , edit_(iconButton(QStringLiteral("pencil"), texts.string(QStringLiteral("module.quicklink.settings.edit")), this))
    , remove_(
          iconButton(QStringLiteral("trash"), texts.string(QStringLiteral("module.quicklink.settings.delete")), this))
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(8, 6, 8, 6);
    layout->setSpacing(12);
    // A file's own icon, or a symbol: one of the two shows.
    fileIcon_->setFixedSize(iconSize, iconSize);
    layout->addWidget(fileIcon_);
    symbol_->setFrameWidth(iconSize);
    layout->addWidget(symbol_);

    auto* lines = new QVBoxLayout;
    lines->setSpacing(2);
    auto* first = new QHBoxLayout;
    first->setSpacing(6);
    title_->setOwnDirection(true);
    first->addWidget(title_);
    first->addWidget(category_);
    first->addWidget(missing_);
    first->addStretch(1);
    lines->addLayout(first);
    target_->setOwnDirection(true);
    lines->addWidget(target_);
    // The stretch gives the text column the spare width, which keeps the buttons at the row's far
    // end.
    layout->addLayout(lines, 1);

    remove_->setSymbolColor(&QuietPalette::critical);
    for (QuietButton* button : {launch_, edit_, remove_})
        layout->addWidget(button);
}

// Has to set each part that depends on the link, in both directions, because the row may still
// hold the state of the link it showed before.
void QuickLinkSettingsRow::bind(const QuickLinkItem& item, const QuickLinkVisualMetadata& metadata)
{
    showsMissing_ = metadata.isBroken;
    const bool ownIcon = !metadata.fileIcon.isNull();
    if (ownIcon) {
        fileIcon_->setPixmap(metadata.fileIcon.pixmap(iconSize, iconSize));
    } else {
        fileIcon_->clear();
        symbol_->setSymbolName(metadata.sfSymbol);
        // A broken target recolours the symbol as well; a file's own icon keeps its look, and
        // there the missing mark alone tells.
        symbol_->setColor(
            QuietAppearance::colorOf(metadata.isBroken ? &QuietPalette::critical : &QuietPalette::accent));
    }
    fileIcon_->setVisible(ownIcon);
    symbol_->setVisible(!ownIcon);
    title_->setText(RowText::shown(item.title));
    category_->setText(RowText::shown(item.category));
    missing_->setVisible(metadata.isBroken);
    target_->setText(RowText::shown(item.target));
}

} // namespace qm
