/*
 * Lays out the settings as two cards, one for the One Thing and one with a row per page, and keeps
 * both in step with the runtime and its store. Buttons and fields hand their input to the runtime
 * or the store, and oneThingChanged and pagesChanged then bring the result back to refreshOneThing
 * and refreshPages. Text typed for the One Thing stays in the field until it is submitted, and
 * shownText_ keeps a refresh from wiping it needlessly. Page rows are kept as long as the list of
 * dots stays the same, so a title can be edited while its own changes come back.
 */
#include "app/Modules/QuickNotes/QuickNotesSettingsView.hpp"

#include "app/App/ModuleContext.hpp"
#include "app/App/TextEntryLimit.hpp"
#include "app/Modules/QuickNotes/NoteColor.hpp"
#include "app/Modules/QuickNotes/NoteColorDot.hpp"
#include "app/Modules/QuickNotes/OneThingCompletion.hpp"
#include "app/Modules/QuickNotes/QuickNotesModuleRuntime.hpp"
#include "app/Modules/QuickNotes/QuickNotesStore.hpp"
#include "app/UI/DesignSystem/PlainSymbolButton.hpp"
#include "app/UI/DesignSystem/QuietAppearance.hpp"
#include "app/UI/DesignSystem/QuietButton.hpp"
#include "app/UI/DesignSystem/QuietCard.hpp"
#include "app/UI/DesignSystem/QuietLabel.hpp"
#include "app/UI/DesignSystem/QuietPalette.hpp"
#include "core/I18n/LocalizationManager.hpp"
#include "core/Storage/TextLimits.hpp"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QVBoxLayout>

namespace qm {

namespace {

// The same width in each row, so that the word counts after the titles line up.
constexpr int titleFieldWidth = 140;

QuietLabel* cardTitle(const QString& text, QWidget* parent)
{
    return new QuietLabel(text, 14, QFont::DemiBold, &QuietAppearance::primary, parent);
}

} // namespace

QuickNotesSettingsView::QuickNotesSettingsView(QuickNotesModuleRuntime& runtime, QWidget* parent)
    : QWidget(parent), runtime_(runtime)
{
    setLayoutDirection(runtime.context().localization().isRTL() ? Qt::RightToLeft : Qt::LeftToRight);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(14);
    // Both cards are built before the signals are connected, because the refresh methods use the
    // widgets made here.
    column->addWidget(buildOneThingCard());
    column->addWidget(buildPagesCard());
    column->addStretch(1);

    connect(&runtime_, &QuickNotesModuleRuntime::oneThingChanged, this, &QuickNotesSettingsView::refreshOneThing);
    connect(&runtime_.store(), &QuickNotesStore::pagesChanged, this, &QuickNotesSettingsView::refreshPages);
    // The field and shownText_ are set as a pair, so refreshOneThing finds no new text and only
    // sets the completion button and Clear.
    field_->setText(runtime_.oneThing().text);
    shownText_ = runtime_.oneThing().text;
    refreshOneThing();
    // rows_ is still empty, so this call also builds the first rows.
    refreshPages();
}

QWidget* QuickNotesSettingsView::buildOneThingCard()
{
    auto* card = new QuietCard(14, 10, this);
    QVBoxLayout* body = card->vertical(10);

    auto* header = new QHBoxLayout;
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    const LocalizationManager& strings = runtime_.context().localization();
    texts->addWidget(cardTitle(strings.string(QStringLiteral("module.quicknotes.settings.one_thing_title")), card));
    auto* explanation = new QuietLabel(strings.string(QStringLiteral("module.quicknotes.settings.one_thing_detail")),
                                       11.5, QFont::Normal, &QuietAppearance::secondary, card);
    explanation->setWordWrap(true);
    texts->addWidget(explanation);
    header->addLayout(texts, 1);
    openScratchpad_ =
        new QuietButton(QuietButtonStyle::Variant::primary,
                        strings.string(QStringLiteral("module.quicknotes.settings.open_scratchpad")), card);
    header->addWidget(openScratchpad_, 0, Qt::AlignVCenter);
    body->addLayout(header);

    auto* input = new QHBoxLayout;
    input->setSpacing(8);
    // The circle is a starting symbol; refreshOneThing sets the look that fits the item's state.
    completion_ = new PlainSymbolButton(QStringLiteral("circle"), 16, {}, card);
    field_ = new QLineEdit(card);
    field_->setPlaceholderText(strings.string(QStringLiteral("module.quicknotes.settings.one_thing_placeholder")));
    TextEntryLimit::apply(*field_, TextLimits::oneThing, runtime_.context().toastManager());
    update_ = new QuietButton(QuietButtonStyle::Variant::secondary,
                              strings.string(QStringLiteral("module.quicknotes.settings.update")), card);
    clear_ = new QuietButton(QuietButtonStyle::Variant::ghost,
                             strings.string(QStringLiteral("module.quicknotes.clear")), card);
    input->addWidget(completion_, 0, Qt::AlignVCenter);
    input->addWidget(field_, 1);
    input->addWidget(update_);
    input->addWidget(clear_);
    body->addLayout(input);

    // Passes the page already selected, so this button opens or closes the scratchpad without
    // changing the page.
    connect(openScratchpad_, &QuietButton::clicked, this,
            [this] { runtime_.openScratchpad(runtime_.store().selectedDotIndex()); });
    connect(completion_, &PlainSymbolButton::clicked, this, [this] { runtime_.toggleOneThingCompleted(); });
    // Return and Update submit in the same way. Nothing is stored while the user types, unlike the
    // page titles below.
    connect(field_, &QLineEdit::returnPressed, this, [this] { runtime_.updateOneThingText(field_->text()); });
    connect(update_, &QuietButton::clicked, this, [this] { runtime_.updateOneThingText(field_->text()); });
    connect(clear_, &QuietButton::clicked, this, [this] {
        // Empties the field at once, along with typing that was never submitted. The stored text
        // follows, and the refresh after it hides this button.
        field_->clear();
        runtime_.updateOneThingText({});
    });
    return card;
}

// Makes only the frame and an empty layout; refreshPages has the rows built.
QWidget* QuickNotesSettingsView::buildPagesCard()
{
    auto* card = new QuietCard(14, 10, this);
    QVBoxLayout* body = card->vertical(10);
    body->addWidget(cardTitle(
        runtime_.context().localization().string(QStringLiteral("module.quicknotes.settings.dots_title")), card));
    // The rows get a layout of their own, so that a rebuild can take them out and add new ones
    // without touching the card's title.
    rowsLayout_ = new QVBoxLayout;
    rowsLayout_->setSpacing(8);
    body->addLayout(rowsLayout_);
    return card;
}

// Each showing starts from the stored text: typing left unsubmitted when the page was hidden is
// dropped. The page rows need nothing here, since pagesChanged reaches them while hidden too.
void QuickNotesSettingsView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    field_->setText(runtime_.oneThing().text);
    shownText_ = runtime_.oneThing().text;
}

// Runs for a change of the text and for a change of the completion mark, and only the first may
// touch the field. With "A" stored and "B" typed but not submitted, ticking the item off keeps "B"
// in the field; storing "C" from elsewhere replaces it.
void QuickNotesSettingsView::refreshOneThing()
{
    const OneThingState& item = runtime_.oneThing();
    if (item.text != shownText_) {
        // A new stored text replaces whatever was typed and not submitted.
        shownText_ = item.text;
        field_->setText(item.text);
    }
    OneThingCompletion::show(*completion_, item.isCompleted);
    // Goes by the stored text, not by the field: typing alone does not bring up Clear.
    clear_->setVisible(!item.text.isEmpty());
}

// Deletes all rows and makes one for each page of the store, in its order. The rows' titles,
// colours and counts are left blank for refreshPages, which fills them right after.
void QuickNotesSettingsView::rebuildRows()
{
    // The colour dot's parent is the row's line widget. Deleting that takes the other widgets of
    // the row and their connections with it, and removes the line from rowsLayout_.
    for (const PageRow& row : rows_)
        delete row.color->parentWidget();
    rows_.clear();
    QuickNotesStore& store = runtime_.store();
    const LocalizationManager& texts = runtime_.context().localization();
    for (const QuickNotePage& page : store.pages()) {
        PageRow row;
        row.dot = page.dotIndex;
        // The view is only a first parent: addWidget below moves the line into the card that holds
        // rowsLayout_.
        auto* line = new QWidget(this);
        auto* layout = new QHBoxLayout(line);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(10);
        row.color = new NoteColorDot(12, line);
        row.title = new QLineEdit(line);
        row.title->setFixedWidth(titleFieldWidth);
        // An untitled page shows its default name as a hint, while its stored title stays empty.
        row.title->setPlaceholderText(QuickNotesModuleRuntime::noteName(page.dotIndex, texts));
        TextEntryLimit::apply(*row.title, TextLimits::name, runtime_.context().toastManager());
        row.words = new QuietLabel({}, 11.5, QFont::Normal, &QuietAppearance::secondary, line);
        row.open = new QuietButton(QuietButtonStyle::Variant::secondary,
                                   texts.string(QStringLiteral("module.quicknotes.settings.open")), line);
        row.clear = new QuietButton(QuietButtonStyle::Variant::ghost, {}, line);
        row.clear->setSymbol(QStringLiteral("trash"), 12.5);
        row.clear->setSymbolColor(QuietAppearance::colorOf(&QuietPalette::critical));
        row.clear->setToolTip(texts.string(QStringLiteral("module.quicknotes.clear")));
        layout->addWidget(row.color, 0, Qt::AlignVCenter);
        layout->addWidget(row.title);
        layout->addWidget(row.words);
        layout->addStretch(1);
        layout->addWidget(row.open);
        layout->addWidget(row.clear);
        rowsLayout_->addWidget(line);

        // The handlers keep the dot by value and name the page by it, so they do not depend on the
        // row's place or on a reference into the store's list.
        const std::int64_t dot = page.dotIndex;
        // textEdited is sent for the user's typing and not for setText, so a title written by
        // refreshPages does not go back to the store as an edit.
        connect(row.title, &QLineEdit::textEdited, this,
                [this, dot](const QString& title) { runtime_.store().updateTitle(title, dot); });
        connect(row.open, &QuietButton::clicked, this, [this, dot] { runtime_.openScratchpad(dot); });
        connect(row.clear, &QuietButton::clicked, this, [this, dot] { runtime_.store().clearPage(dot); });
        rows_ << row;
    }
}

// The change may come from one of the rows itself, from its title field or its Clear button.
// Keeping the rows while the dots are the same means that widget is not deleted in the middle of
// its own signal, and the field keeps its focus.
void QuickNotesSettingsView::refreshPages()
{
    const QList<QuickNotePage>& pages = runtime_.store().pages();
    bool sameDots = pages.size() == rows_.size();
    // sameDots is tested first, so rows_ is indexed only when both lists have the same length.
    // Seven pages against no rows skip the loop and go straight to the rebuild.
    for (qsizetype i = 0; sameDots && i < pages.size(); ++i)
        sameDots = pages[i].dotIndex == rows_[i].dot;
    if (!sameDots)
        rebuildRows();
    for (qsizetype i = 0; i < pages.size(); ++i) {
        const QuickNotePage& page = pages[i];
        const PageRow& row = rows_[i];
        row.color->setColor(noteColorOrGrey(page.colorHex));
        // Setting even the same text would move the cursor to the end, so someone typing in the
        // middle of a title would be thrown out of place at each refresh.
        if (row.title->text() != page.title)
            row.title->setText(page.title);
        // Read from the runtime's shared counts, which the scratchpad's footer uses as well, so
        // both show the same number.
        row.words->setText(runtime_.context().localization().plural(QStringLiteral("module.quicknotes.stats.words"),
                                                                    runtime_.pageCounts().of(page).words));
        // Goes by the content alone: a page that has a title but no text has nothing to clear.
        row.clear->setEnabled(!page.content.isEmpty());
    }
}

} // namespace qm
