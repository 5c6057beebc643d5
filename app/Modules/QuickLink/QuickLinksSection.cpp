/*
 * Fills a card with one clickable row per pinned link and rebuilds all rows whenever the links or
 * the resolved language change. The constructor sets up the heading and an empty row column,
 * connects both signals to the same refresh, then calls it once for the first fill. Each row's
 * click handler holds its own copy of its link, so a click does not depend on the list the row was
 * built from.
 */
#include "app/Modules/QuickLink/QuickLinksSection.hpp"

#include "app/App/ModuleContext.hpp"
#include "app/Modules/QuickLink/QuickLinkModuleRuntime.hpp"
#include "app/UI/DesignSystem/HoverRowButton.hpp"
#include "app/UI/DesignSystem/QuietAppearance.hpp"
#include "app/UI/DesignSystem/QuietLabel.hpp"
#include "app/UI/DesignSystem/QuietPalette.hpp"
#include "app/UI/DesignSystem/SectionHeading.hpp"
#include "app/UI/DesignSystem/SymbolView.hpp"
#include "core/I18n/LocalizationManager.hpp"

#include <QHBoxLayout>
#include <QPointer>
#include <QVBoxLayout>

namespace qm {

QuickLinksSection::QuickLinksSection(QuickLinkModuleRuntime& runtime, ModuleContext& context, QWidget* parent)
    : QuietCard(10, 11, parent), runtime_(runtime), context_(context), rowsLayout_(new QVBoxLayout)
{
    QVBoxLayout* column = vertical(6);
    heading_ = SectionHeading::add(column, QStringLiteral("link"), this);
    rowsLayout_->setContentsMargins(0, 0, 0, 0);
    rowsLayout_->setSpacing(6);
    column->addLayout(rowsLayout_);
    connect(&runtime_, &QuickLinkModuleRuntime::pinnedQuickLinksChanged, this, &QuickLinksSection::refresh);
    connect(&context_.localization(), &LocalizationManager::resolvedLanguageChanged, this, &QuickLinksSection::refresh);
    refresh();
}

void QuickLinksSection::refresh()
{
    // Set on each refresh and not once in the constructor, so that a language change translates
    // the heading too.
    heading_->setText(context_.localization().string(QStringLiteral("module.quicklink.title")));
    // A row may be the sender of the click that led here: let it go later.
    for (HoverRowButton* row : std::as_const(rows_)) {
        row->hide();
        row->deleteLater();
    }
    // The old rows stay alive until the event loop deletes them, but they leave the list at once:
    // rows() gives only current ones.
    rows_.clear();

    const QList<QuickLinkItem>& links = runtime_.pinnedQuickLinks();
    setVisible(!links.isEmpty());
    const QPointer<QuickLinkModuleRuntime> weak(&runtime_);
    // With five links, rows 0 to 2 are made; with two, both.
    for (qsizetype i = 0; i < std::min<qsizetype>(links.size(), shownLinks); ++i) {
        const QuickLinkItem item = links.at(i);
        auto* row = new HoverRowButton(this);
        auto* symbol = new SymbolView(item.iconName, 11.5, QuietAppearance::colorOf(&QuietPalette::slateBlue), row);
        symbol->setFrameWidth(16);
        row->row()->addWidget(symbol);
        auto* title = new QuietLabel(item.title, 12, QFont::Medium, &QuietAppearance::primary, row);
        title->setOwnDirection(true);
        row->row()->addWidget(title, 1);
        row->row()->addWidget(new SymbolView(QStringLiteral("arrow.up.right"), 10, &QuietAppearance::tertiary, row));
        row->setAccessibleName(item.title);
        // The guarded pointer turns a click into nothing once the runtime is gone.
        connect(row, &HoverRowButton::clicked, this, [weak, item] {
            if (!weak)
                return;
            weak->context().closeControlCenter();
            weak->launch(item, std::nullopt);
        });
        rowsLayout_->addWidget(row);
        rows_.append(row);
    }
}

} // namespace qm
