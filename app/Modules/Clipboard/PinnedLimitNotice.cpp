/*
 * Puts a warning symbol beside a wrapping label and ties the visibility of the whole widget to the
 * store's `pinnedFillLimit`. No copy of that state is kept: each change signal makes `refresh` ask
 * the store again.
 */
#include "app/Modules/Clipboard/PinnedLimitNotice.hpp"

#include "app/Modules/Clipboard/ClipboardStore.hpp"
#include "app/UI/DesignSystem/QuietLabel.hpp"
#include "app/UI/DesignSystem/QuietPalette.hpp"
#include "app/UI/DesignSystem/SymbolView.hpp"
#include "core/I18n/LocalizationManager.hpp"

#include <QHBoxLayout>

namespace qm {

PinnedLimitNotice::PinnedLimitNotice(ClipboardStore& store, const LocalizationManager& localization, double textSize,
                                     QWidget* parent)
    : QWidget(parent), store_(store)
{
    auto* label = new QuietLabel(localization.string(QStringLiteral("ui.clipboard.pinned_fill_limit")), textSize,
                                 QFont::Medium, &QuietPalette::warning, this);
    label->setWordWrap(true, 2);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    // Top alignment keeps the symbol beside the first line when the text wraps.
    row->addWidget(new SymbolView(QStringLiteral("exclamationmark.triangle"), textSize, &QuietPalette::warning, this),
                   0, Qt::AlignTop);
    row->addWidget(label, 1);
    connect(&store_, &ClipboardStore::pinnedFillLimitChanged, this, &PinnedLimitNotice::refresh);
    // The signal tells of later changes only, so the state at construction is read here.
    refresh();
}

void PinnedLimitNotice::refresh() { setVisible(store_.pinnedFillLimit()); }

} // namespace qm
