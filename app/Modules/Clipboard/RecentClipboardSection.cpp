/*
 * Shows the head of the runtime's recent items as clickable rows, or a hint when there are none.
 * `refresh` is the one path for every update: the constructor, a change of items and a change of
 * language all lead to it, and it sets the texts again and rebuilds all rows. Rows stand in the
 * order of the runtime's list; nothing is sorted here. Each row's click handler carries its own
 * copy of the item.
 */
#include "app/Modules/Clipboard/RecentClipboardSection.hpp"

#include "app/App/ModuleContext.hpp"
#include "app/Modules/Clipboard/ClipboardItemRow.hpp"
#include "app/Modules/Clipboard/ClipboardModuleRuntime.hpp"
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

QString RecentClipboardSection::rowTitle(const ClipboardItem& item, const LocalizationManager& texts)
{
    switch (item.kind) {
    case ClipboardItemKind::text: {
        // One line of a row: a large text's head is enough.
        QString text = item.textContent.value_or(QString()).left(ClipboardItemRow::titleScanLength);
        // The text is already cut to `titleScanLength`, so this scans a short head even when the
        // copied text is huge.
        text.replace(QLatin1Char('\n'), QLatin1Char(' '));
        return text;
    }
    case ClipboardItemKind::image:
        return ClipboardItemRow::kindTitle(item.kind, texts);
    case ClipboardItemKind::files:
        // Files are titled by the first one alone; an empty list falls back to the name of the
        // kind.
        return item.fileURLs.isEmpty() ? ClipboardItemRow::kindTitle(item.kind, texts)
                                       : ClipboardItemRow::fileName(item.fileURLs, 0);
    case ClipboardItemKind::color:
        return item.colorHex.value_or(ClipboardItemRow::kindTitle(item.kind, texts));
    }
    // Reached only by a value outside the cases above, which between them return for each kind
    // they name.
    return {};
}

RecentClipboardSection::RecentClipboardSection(ClipboardModuleRuntime& runtime, LocalizationManager& texts,
                                               QWidget* parent)
    : QuietCard(10, 11, parent)
    , runtime_(runtime)
    , texts_(texts)
    , hint_(new QuietLabel({}, 11.5, QFont::Normal, &QuietAppearance::tertiary, this))
    , rowsLayout_(new QVBoxLayout)
{
    QVBoxLayout* column = vertical(6);
    heading_ = SectionHeading::add(column, QStringLiteral("doc.on.clipboard"), this);
    hint_->setWordWrap(true);
    auto* hintBox = new QVBoxLayout;
    hintBox->setContentsMargins(0, 4, 0, 4);
    hintBox->addWidget(hint_);
    column->addLayout(hintBox);
    rowsLayout_->setContentsMargins(0, 0, 0, 0);
    rowsLayout_->setSpacing(6);
    column->addLayout(rowsLayout_);
    connect(&runtime_, &ClipboardModuleRuntime::recentItemsChanged, this, &RecentClipboardSection::refresh);
    connect(&texts_, &LocalizationManager::resolvedLanguageChanged, this, &RecentClipboardSection::refresh);
    refresh();
}

// `isHidden` reads the hint's own flag, so the answer holds even while the card or its window is
// not on screen; `isVisible` would be false then.
bool RecentClipboardSection::showsHint() const { return !hint_->isHidden(); }

void RecentClipboardSection::refresh()
{
    const LocalizationManager& texts = texts_;
    heading_->setText(texts.string(QStringLiteral("module.clipboard.title")));
    hint_->setText(texts.string(QStringLiteral("module.clipboard.subtitle")));
    // A row may be the sender of the click that led here: let it go later.
    for (HoverRowButton* row : std::as_const(rows_)) {
        // The old row stays in the layout until its deferred deletion runs. Hidden, it takes no
        // space there beside the new rows.
        row->hide();
        row->deleteLater();
    }
    // Dropped at once, so `rows()` does not hand out rows that wait for deletion.
    rows_.clear();

    const QList<ClipboardItem>& items = runtime_.recentItems();
    hint_->setVisible(items.isEmpty());
    const QPointer<ClipboardModuleRuntime> weak(&runtime_);
    for (qsizetype i = 0; i < std::min<qsizetype>(items.size(), shownItems); ++i) {
        // A copy, which the handler below captures: a click pastes the item the row showed,
        // whatever has become of the runtime's list.
        const ClipboardItem item = items.at(i);
        auto* row = new HoverRowButton(this);
        auto* symbol = new SymbolView(ClipboardItemRow::kindSymbol(item.kind), 11.5,
                                      item.isPinned ? QuietAppearance::colorOf(&QuietPalette::accent)
                                                    : QuietAppearance::ColorFunction(&QuietAppearance::secondary),
                                      row);
        symbol->setFrameWidth(16);
        row->row()->addWidget(symbol);
        const QString title = rowTitle(item, texts_);
        auto* label = new QuietLabel(title, 12, QFont::Normal, &QuietAppearance::primary, row);
        label->setOwnDirection(true);
        row->row()->addWidget(label, 1);
        // The label above takes all the spare width, which puts the pin at the row's far end.
        if (item.isPinned)
            row->row()->addWidget(
                new SymbolView(QStringLiteral("pin.fill"), 9, QuietAppearance::colorOf(&QuietPalette::accent), row));
        // The visible title belongs to a child label, so the button itself is given it for
        // assistive technology.
        row->setAccessibleName(title);
        // Captures neither the row nor the section, so the handler does not depend on their
        // members once the popover closes.
        connect(row, &HoverRowButton::clicked, this, [weak, item] {
            if (!weak)
                return;
            weak->context().closeControlCenter();
            weak->paste(item, false);
        });
        rowsLayout_->addWidget(row);
        rows_.append(row);
    }
}

} // namespace qm
