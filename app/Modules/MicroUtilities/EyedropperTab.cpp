/*
 * Shows the last sampled colour, its code in four notations with a copy button each, and a row of
 * recent picks. The store holds the sample and the recent list, and its two change signals drive
 * the refreshes. Clicking a recent swatch writes that record to the store, and the card then
 * updates through the same path as for a new sample. The pick button only calls the function it
 * was given, so a picked colour has to come back through the store.
 */
#include "app/Modules/MicroUtilities/EyedropperTab.hpp"

#include "app/Modules/MicroUtilities/ColorSwatch.hpp"
#include "app/Modules/MicroUtilities/LaterRemoval.hpp"
#include "app/Modules/MicroUtilities/MicroUtilitiesStore.hpp"
#include "app/Modules/MicroUtilities/StudioSurface.hpp"
#include "app/UI/DesignSystem/QuietAppearance.hpp"
#include "app/UI/DesignSystem/QuietButton.hpp"
#include "app/UI/DesignSystem/QuietCard.hpp"
#include "app/UI/DesignSystem/QuietLabel.hpp"
#include "core/I18n/LocalizationManager.hpp"

#include <QHBoxLayout>
#include <QVBoxLayout>
#include <array>

namespace qm {

namespace {

// The order must match the cases of formatOf(): the index of a label is also the row number that
// selects its text.
const std::array<QString, 4> formatLabels = {QStringLiteral("HEX"), QStringLiteral("RGB"), QStringLiteral("HSL"),
                                             QStringLiteral("SwiftUI")};

QString formatOf(const SampledColorRecord& record, int row)
{
    switch (row) {
    case 0:
        return record.hexString();
    case 1:
        return record.rgbString();
    case 2:
        return record.hslString();
    // Row 3 ends up here, as would any other number, so a fifth label would repeat this text until
    // it gets a case of its own.
    default:
        return record.swiftUIColorString();
    }
}

} // namespace

QString EyedropperTab::text(const char* key) const { return store_.texts().string(QString::fromLatin1(key)); }

EyedropperTab::EyedropperTab(MicroUtilitiesStore& store, std::function<void(const QString&)> copyOutput,
                             std::function<void()> pickColor, QWidget* parent)
    : QWidget(parent), store_(store), copyOutput_(std::move(copyOutput))
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(14);
    column->addWidget(buildSampleCard(std::move(pickColor)));
    column->addWidget(buildFormats());

    recentBox_ = new QWidget(this);
    auto* recent = new QVBoxLayout(recentBox_);
    recent->setContentsMargins(0, 0, 0, 0);
    recent->setSpacing(6);
    recent->addWidget(new QuietLabel(text("module.utilities.eyedropper.recent"), 11, QFont::DemiBold,
                                     &QuietAppearance::secondary, recentBox_));
    recentRow_ = new QHBoxLayout();
    recentRow_->setSpacing(8);
    // The stretch stays last in the row and pushes the swatches to the leading edge;
    // rebuildRecent() inserts in front of it.
    recentRow_->addStretch(1);
    recent->addLayout(recentRow_);
    column->addWidget(recentBox_);
    column->addStretch(1);

    connect(&store, &MicroUtilitiesStore::sampledColorChanged, this, &EyedropperTab::refreshSample);
    connect(&store, &MicroUtilitiesStore::recentColorsChanged, this, &EyedropperTab::rebuildRecent);
    // The signals report later changes only, so the state the store already has is shown here.
    refreshSample();
    rebuildRecent();
}

QWidget* EyedropperTab::buildSampleCard(std::function<void()> pickColor)
{
    auto* card = new QuietCard(14, 11, this);
    auto* row = card->horizontal(14);
    swatch_ = new ColorSwatch(ColorSwatch::Shape::roundedSquare, 56, card);
    row->addWidget(swatch_);
    auto* texts = new QVBoxLayout();
    texts->setSpacing(3);
    title_ = new QuietLabel(QString(), 16, QFont::DemiBold, &QuietAppearance::primary, card);
    // "No color sampled yet" runs long in some languages.
    title_->setWordWrap(true);
    subtitle_ = new QuietLabel(QString(), 11.5, QFont::Normal, &QuietAppearance::secondary, card);
    subtitle_->setWordWrap(true);
    texts->addWidget(title_);
    texts->addWidget(subtitle_);
    row->addLayout(texts, 1);
    auto* pick = new QuietButton(QuietButtonStyle::Variant::primary, text("module.utilities.eyedropper.pick"), card);
    pick->setSymbol(QStringLiteral("eyedropper"), 12);
    // The function is moved into the connection, which keeps it for as long as the button lives.
    // If it is empty, a click does nothing.
    connect(pick, &QAbstractButton::clicked, this, [pickColor = std::move(pickColor)] {
        if (pickColor) {
            pickColor();
        }
    });
    pick_ = pick;
    row->addWidget(pick, 0, Qt::AlignVCenter);
    return card;
}

QWidget* EyedropperTab::buildFormats()
{
    formats_ = new QWidget(this);
    auto* column = new QVBoxLayout(formats_);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    // Builds one row for each label and appends its value label and copy button to two lists, so
    // index i means the same notation in formatLabels, formatValues_ and formatCopies_.
    for (int i = 0; i < static_cast<int>(formatLabels.size()); ++i) {
        auto* row = new StudioSurface(9, true, formats_);
        auto* line = new QHBoxLayout(row);
        line->setContentsMargins(10, 7, 10, 7);
        auto* label = new QuietLabel(formatLabels[static_cast<std::size_t>(i)], 11, QFont::DemiBold,
                                     &QuietAppearance::secondary, row);
        label->setFixedWidth(54);
        line->addWidget(label);
        auto* value = new QuietLabel(QString(), 12.5, QFont::Normal, &QuietAppearance::primary, row);
        value->setOwnDirection(true); // "hsl(…)" in any language
        // A long value (SwiftUI's) wraps beside a long "Copy" rather than losing its end.
        value->setWordWrap(true);
        // Only the horizontal part of the label's own policy is changed. A fresh policy would lose
        // the rest, such as a height-for-width setting, which wrapped text needs to get enough
        // height.
        QSizePolicy policy = value->sizePolicy();
        policy.setHorizontalPolicy(QSizePolicy::Ignored);
        value->setSizePolicy(policy);
        line->addWidget(value, 1, Qt::AlignVCenter);
        auto* copy = new QuietButton(QuietButtonStyle::Variant::secondary, text("module.utilities.copy"), row);
        copy->setSymbol(QStringLiteral("doc.on.doc"), 12);
        // Exactly the text the row shows.
        connect(copy, &QAbstractButton::clicked, this, [this, value] {
            // The label is read at the time of the click, so one connection serves every later
            // sample.
            if (copyOutput_) {
                copyOutput_(value->text());
            }
        });
        line->addWidget(copy);
        column->addWidget(row);
        formatValues_ << value;
        formatCopies_ << copy;
    }
    return formats_;
}

void EyedropperTab::refreshSample()
{
    const std::optional<SampledColorRecord>& sample = store_.sampledColor();
    // The explicit optional gives both branches a common type. Without a sample the swatch gets no
    // colour and falls back to the accent.
    swatch_->setColor(sample ? std::optional(sample->color()) : std::nullopt);
    title_->setText(sample ? sample->hexString() : text("module.utilities.eyedropper.empty_title"));
    subtitle_->setText(sample ? sample->rgbString() : text("module.utilities.eyedropper.empty_detail"));
    // A colour's codes read the same in every language; the empty card's words are ours.
    title_->setOwnDirection(sample.has_value());
    subtitle_->setOwnDirection(sample.has_value());
    formats_->setVisible(sample.has_value());
    // Without a sample the value labels keep their earlier texts, but the box that holds them has
    // just been hidden. The next sample overwrites all of them.
    if (sample) {
        for (int i = 0; i < formatValues_.size(); ++i) {
            formatValues_[i]->setText(formatOf(*sample, i));
        }
    }
}

// Rebuilds the whole row from the store's list instead of working out what changed.
void EyedropperTab::rebuildRecent()
{
    for (ColorSwatch* swatch : std::as_const(recent_)) {
        removeLater(recentRow_, swatch);
    }
    // Has to be emptied before the loop, because its size serves as the insert position below.
    recent_.clear();
    // Each click handler captures its own copy of the record, so it does not depend on the store's
    // list staying as it is.
    for (const SampledColorRecord& record : store_.recentColors()) {
        auto* swatch = new ColorSwatch(ColorSwatch::Shape::circle, 24, recentBox_);
        swatch->setColor(record.color());
        swatch->setToolTip(record.hexString());
        swatch->setCursor(Qt::PointingHandCursor);
        // Brings that very record back; the list keeps its order and nothing is copied.
        connect(swatch, &QAbstractButton::clicked, this, [this, record] { store_.setSampledColor(record); });
        // The size is read before the swatch is appended, so new swatches land at 0, 1, 2 and so
        // on, in the store's order and ahead of the stretch.
        recentRow_->insertWidget(static_cast<int>(recent_.size()), swatch);
        recent_ << swatch;
    }
    // The heading sits in the same box, so it disappears together with an empty list.
    recentBox_->setVisible(!recent_.isEmpty());
}

QString EyedropperTab::shownTitle() const { return title_->text(); }

QString EyedropperTab::shownSubtitle() const { return subtitle_->text(); }

// Tells whether the rows are shown within the tab, even while the tab itself is hidden.
bool EyedropperTab::showsFormats() const { return formats_->isVisibleTo(this); }

// The row must be 0 to 3, because the label found is used without a check.
QString EyedropperTab::formatValue(int row) const { return formatValues_.value(row)->text(); }

// Gives null for a row outside the list.
QAbstractButton* EyedropperTab::formatCopyButton(int row) const { return formatCopies_.value(row); }

bool EyedropperTab::showsRecent() const { return recentBox_->isVisibleTo(this); }

} // namespace qm
