/*
 * Builds the widgets of one application row once and refills them through showApp. The menu and
 * the remove button read entry_ when they are used, so one set of connections serves whichever
 * application the row shows by then. The row changes no profile data itself; it reports a choice
 * or a removal through its signals and leaves the rest to the receiver. The menu button's width is
 * measured beforehand by layoutMenuWidth and handed to the constructor.
 */
#include "app/Modules/Workspaces/WorkspaceEditorAppRow.hpp"

#include "app/Modules/Workspaces/WorkspaceEditorSheet.hpp"
#include "app/Modules/Workspaces/WorkspaceLauncher.hpp"
#include "app/Modules/Workspaces/WorkspaceLayoutGrid.hpp"
#include "app/UI/DesignSystem/MiniGridGlyph.hpp"
#include "app/UI/DesignSystem/PlainSymbolButton.hpp"
#include "app/UI/DesignSystem/PopUpMenu.hpp"
#include "app/UI/DesignSystem/QuietAppearance.hpp"
#include "app/UI/DesignSystem/QuietButton.hpp"
#include "app/UI/DesignSystem/QuietLabel.hpp"
#include "app/UI/DesignSystem/SymbolView.hpp"
#include "core/I18n/LocalizationManager.hpp"

#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QVBoxLayout>
#include <memory>

namespace qm {

namespace {

constexpr int iconSide = 20;
constexpr int narrowestMenu = 145;

// Shared by the rows and by layoutMenuWidth, so that the measured button has the same symbol and
// style as the real one.
QuietButton* makeLayoutMenuButton(const QString& text, QWidget* parent)
{
    auto* button = new QuietButton(QuietButtonStyle::Variant::secondary, text, parent);
    button->setSymbol(QStringLiteral("chevron.down"), 10);
    button->setSymbolTrailing(true);
    button->setSpreadsContent(true);
    return button;
}

} // namespace

int WorkspaceEditorAppRow::layoutMenuWidth(const LocalizationManager& texts, QWidget& host)
{
    // Has to cover every text that layoutLabel can return: the one for no layout, the custom one
    // and the templates' names. A text left out here could be wider than the button.
    QStringList choices = {WorkspaceEditorSheet::layoutLabel(std::nullopt, texts),
                           texts.string(QStringLiteral("module.workspaces.layout.custom"))};
    for (const WorkspaceEditorSheet::LayoutTemplate& t : WorkspaceEditorSheet::layoutTemplates())
        choices << texts.string(t.nameKey);
    // Measured as the rows' buttons are, in the host's fonts.
    const std::unique_ptr<QuietButton> button(makeLayoutMenuButton(QString(), &host));
    // The lower bound of the result: if the widest choice needs 130, the width stays 145; if it
    // needs 180, it becomes 180.
    int width = narrowestMenu;
    for (const QString& choice : std::as_const(choices)) {
        button->setText(choice);
        width = std::max(width, button->sizeHint().width());
    }
    return width;
}

WorkspaceEditorAppRow::WorkspaceEditorAppRow(const LocalizationManager& texts, int menuWidth, QWidget* parent)
    : QWidget(parent)
    , texts_(texts)
    , icon_(new QLabel(this))
    , symbol_(new SymbolView(QStringLiteral("app"), 14, &QuietAppearance::secondary, this))
    , name_(new QuietLabel(QString(), 12, QFont::Medium, &QuietAppearance::primary, this))
    , key_(new QuietLabel(QString(), 10, QFont::Normal, &QuietAppearance::tertiary, this))
    , glyph_(new MiniGridGlyph(MiniGridGlyph::Fractions{}, this))
    , menuButton_(makeLayoutMenuButton(QString(), this))
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 2, 0, 2);
    layout->setSpacing(10);
    // The icon and the symbol that stands in for it take the same width, so the names line up
    // whichever of the two is visible.
    icon_->setFixedSize(iconSide, iconSide);
    layout->addWidget(icon_);
    symbol_->setFrameWidth(iconSide);
    layout->addWidget(symbol_);
    auto* lines = new QVBoxLayout;
    lines->setSpacing(1);
    // The program's name and what it is known by.
    for (QuietLabel* label : {name_, key_}) {
        label->setOwnDirection(true);
        lines->addWidget(label);
    }
    layout->addLayout(lines, 1);
    glyph_->setFixedSize(18, 13);
    layout->addWidget(glyph_);

    menuButton_->setFixedWidth(menuWidth);
    // Owned by the button, so it lives as long as the click handler below that holds a pointer to
    // it.
    auto* menu = new QMenu(menuButton_);
    menu->addAction(texts.string(QStringLiteral("module.workspaces.editor.no_tiling")), this,
                    [this] { emit layoutChosen(entry_, std::nullopt); });
    menu->addSeparator();
    // Each action keeps its own copy of the template's selection and takes only the entry from the
    // row at the time of the click.
    for (const WorkspaceEditorSheet::LayoutTemplate& t : WorkspaceEditorSheet::layoutTemplates()) {
        menu->addAction(texts.string(t.nameKey), this,
                        [this, chosen = t.selection] { emit layoutChosen(entry_, chosen); });
    }
    connect(menuButton_, &QAbstractButton::clicked, this, [this, menu] { PopUpMenu::popUpBelow(*menu, *menuButton_); });
    layout->addWidget(menuButton_);

    auto* remove = new PlainSymbolButton(QStringLiteral("xmark.circle.fill"), 12, &QuietAppearance::tertiary, this);
    remove->setAccessibleName(texts.string(QStringLiteral("module.workspaces.editor.remove")));
    connect(remove, &QAbstractButton::clicked, this, [this] { emit removeRequested(entry_); });
    layout->addWidget(remove);
}

void WorkspaceEditorAppRow::showApp(const QString& entry, const ResolvedAppInfo& info, const QString& key,
                                    const std::optional<TesselGridSelection>& selection)
{
    entry_ = entry;
    // Exactly one of icon and symbol is visible. A missing icon also clears the pixmap, so a
    // reused row keeps no picture of the application it showed before.
    icon_->setVisible(!info.icon.isNull());
    symbol_->setVisible(info.icon.isNull());
    icon_->setPixmap(info.icon.isNull() ? QPixmap() : info.icon.pixmap(iconSide, iconSide));
    name_->setText(info.displayName);
    key_->setText(key);
    glyph_->setVisible(selection.has_value());
    if (selection) {
        // Only the fractions are read from the result, so the application key is left empty.
        const WorkspaceWindowLayout f = WorkspaceLayoutGrid::fromSelection(QString(), *selection, std::nullopt);
        glyph_->setFractions(MiniGridGlyph::Fractions{f.x, f.y, f.width, f.height});
    }
    menuButton_->setText(WorkspaceEditorSheet::layoutLabel(selection, texts_));
}

} // namespace qm
