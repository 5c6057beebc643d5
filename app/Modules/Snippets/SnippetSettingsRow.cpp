/*
 * Lays out a fixed set of child widgets once in the constructor and leaves them blank; bind() then
 * fills them from a snippet and can be called again for another. No snippet is kept, only its ID
 * and the texts in the labels, so a changed snippet shows after the next bind().
 */
#include "app/Modules/Snippets/SnippetSettingsRow.hpp"

#include "app/Modules/Snippets/TriggerKeyCap.hpp"
#include "app/UI/DesignSystem/QuietAppearance.hpp"
#include "app/UI/DesignSystem/QuietButton.hpp"
#include "app/UI/DesignSystem/QuietLabel.hpp"
#include "app/UI/DesignSystem/QuietPalette.hpp"
#include "app/UI/DesignSystem/QuietSwitch.hpp"
#include "app/UI/DesignSystem/RowText.hpp"
#include "core/Storage/TextSnippet.hpp"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace qm {

namespace {

QuietButton* symbolButton(const QString& symbol, QuietButton::ColorFunction color, QWidget* parent)
{
    auto* button = new QuietButton(QuietButtonStyle::Variant::ghost, QString(), parent);
    button->setSymbol(symbol, 12);
    // An empty function, as the edit button passes, leaves the button's own symbol colour in
    // place.
    if (color) {
        button->setSymbolColor(std::move(color));
    }
    return button;
}

} // namespace

SnippetSettingsRow::SnippetSettingsRow(QWidget* parent)
    : FaintPlate(8, 0.025, parent)
    , toggle_(new QuietSwitch(this))
    , title_(new QuietLabel(QString(), 13, QFont::Medium, &QuietAppearance::primary, this))
    , trigger_(new TriggerKeyCap(QString(), QFont::DemiBold, QMargins(7, 2, 7, 2), this))
    , preview_(new QuietLabel(QString(), 11, QFont::Normal, &QuietAppearance::secondary, this))
    , edit_(symbolButton(QStringLiteral("pencil"), {}, this))
    , remove_(symbolButton(QStringLiteral("trash"), &QuietPalette::critical, this))
{
    auto* line = new QHBoxLayout(this);
    line->setContentsMargins(8, 8, 8, 8);
    line->setSpacing(12);
    line->addWidget(toggle_, 0, Qt::AlignVCenter);

    auto* texts = new QVBoxLayout();
    texts->setSpacing(3);
    auto* first = new QHBoxLayout();
    first->setSpacing(8);
    title_->setOwnDirection(true);
    first->addWidget(title_);
    first->addWidget(trigger_);
    // Takes the spare width, so the trigger stays beside the title.
    first->addStretch(1);
    texts->addLayout(first);
    preview_->setOwnDirection(true);
    texts->addWidget(preview_);
    // The only item with a stretch factor: the texts get the width that the switch and buttons
    // leave.
    line->addLayout(texts, 1);

    line->addWidget(edit_, 0, Qt::AlignVCenter);
    line->addWidget(remove_, 0, Qt::AlignVCenter);
}

void SnippetSettingsRow::bind(const TextSnippet& snippet, const QString& preview)
{
    // Set before the switch, so whatever its change sets off already reads the new ID.
    snippetID_ = snippet.id;
    toggle_->setCheckedAtOnce(snippet.isEnabled);
    title_->setText(RowText::shown(snippet.title));
    trigger_->setText(snippet.trigger);
    preview_->setText(preview);
}

// Read back from the label, hence empty until the first bind().
QString SnippetSettingsRow::preview() const { return preview_->text(); }

} // namespace qm
