/*
 * Converts a typed amount between two currencies and shows the result with a note on the rate. The
 * controls write only to the store, and the store's change signals bring the fields, pickers and
 * result up to date, so a change made elsewhere shows here in the same way. Each conversion is
 * phrased as a sentence for the engine, and the answer is kept for the copy button. The widgets
 * must be built before the signals are connected and the first refreshes run, since the handlers
 * use them without checks.
 */
#include "app/Modules/MicroUtilities/CurrencyTab.hpp"

#include "app/App/TextEntryLimit.hpp"
#include "app/Modules/MicroUtilities/CurrencyPicker.hpp"
#include "app/Modules/MicroUtilities/MicroUtilitiesStore.hpp"
#include "app/UI/DesignSystem/QuietAppearance.hpp"
#include "app/UI/DesignSystem/QuietButton.hpp"
#include "app/UI/DesignSystem/QuietCard.hpp"
#include "app/UI/DesignSystem/QuietDivider.hpp"
#include "app/UI/DesignSystem/QuietLabel.hpp"
#include "app/UI/DesignSystem/QuietPalette.hpp"
#include "core/Engines/DecimalText.hpp"
#include "core/Engines/MathCurrencyEngine.hpp"
#include "core/I18n/LocalizationManager.hpp"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QVBoxLayout>

namespace qm {

QString CurrencyTab::text(const char* key) const { return store_.texts().string(QString::fromLatin1(key)); }

CurrencyTab::CurrencyTab(MicroUtilitiesStore& store, const MathCurrencyEngine& engine,
                         std::function<void(const QString&)> copyOutput, QWidget* parent)
    : QWidget(parent), store_(store), engine_(engine), copyOutput_(std::move(copyOutput))
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(14);
    column->addWidget(buildConverterCard());
    column->addWidget(buildSourceRow());
    column->addStretch(1);

    connect(&store, &MicroUtilitiesStore::currencyAmountTextChanged, this, [this] {
        // While the user types, the store's text normally equals the field's already. Setting it
        // again would throw the cursor to the end, so the field is written only when the two
        // differ.
        if (amount_->text() != store_.currencyAmountText()) {
            amount_->setText(store_.currencyAmountText());
        }
        refreshConversion();
    });
    // Both signals share one handler that sets both pickers, so it does not matter which side
    // changed.
    for (auto changed : {&MicroUtilitiesStore::fromCurrencyChanged, &MicroUtilitiesStore::toCurrencyChanged}) {
        connect(&store, changed, this, [this] {
            fromPicker_->setCurrentCode(store_.fromCurrency());
            toPicker_->setCurrentCode(store_.toCurrency());
            refreshConversion();
        });
    }
    // A new table can change the codes on offer as well as the result.
    connect(&store, &MicroUtilitiesStore::ratesTableChanged, this, [this] {
        refreshCodes();
        refreshConversion();
    });
    // The note is chosen as part of the conversion, so the whole conversion is run again.
    connect(&store, &MicroUtilitiesStore::rateStatusNoteChanged, this, &CurrencyTab::refreshConversion);
    connect(&store, &MicroUtilitiesStore::isRefreshingRatesChanged, this, &CurrencyTab::refreshRefreshButton);
    // The signals report later changes only, so the first codes, result and button state are
    // filled in by hand.
    refreshCodes();
    refreshConversion();
    refreshRefreshButton();
}

QWidget* CurrencyTab::buildConverterCard()
{
    auto* card = new QuietCard(14, 11, this);
    auto* column = card->vertical(12);

    auto* inputs = new QHBoxLayout();
    inputs->setSpacing(10);
    amount_ = new QLineEdit(store_.currencyAmountText(), card);
    amount_->setPlaceholderText(text("module.utilities.currency.amount"));
    amount_->setFont(QuietAppearance::font(16, QFont::Medium));
    amount_->setFixedWidth(120);
    TextEntryLimit::apply(*amount_, MathCurrencyEngine::maxCurrencyQueryLength, store_.toast());
    // textEdited fires for the user's edits but not for setText(), so writing the store's text
    // back into the field does not loop round to here.
    connect(amount_, &QLineEdit::textEdited, this, [this](const QString& text) { store_.setCurrencyAmountText(text); });
    inputs->addWidget(amount_);
    fromPicker_ = new CurrencyPicker(card);
    connect(fromPicker_, &CurrencyPicker::codeChosen, this,
            [this](const QString& code) { store_.setFromCurrency(code); });
    inputs->addWidget(fromPicker_);
    auto* swap = new QuietButton(QuietButtonStyle::Variant::secondary, QString(), card);
    swap->setSymbol(QStringLiteral("arrow.left.arrow.right"), 12);
    swap->setToolTip(text("module.utilities.currency.swap"));
    connect(swap, &QAbstractButton::clicked, this, [this] {
        // The old source must be saved before it is overwritten. Swapping USD to EUR passes
        // through EUR to EUR before it arrives at EUR to USD, so listeners can see that middle
        // state.
        const QString from = store_.fromCurrency();
        store_.setFromCurrency(store_.toCurrency());
        store_.setToCurrency(from);
    });
    swap_ = swap;
    inputs->addWidget(swap);
    toPicker_ = new CurrencyPicker(card);
    connect(toPicker_, &CurrencyPicker::codeChosen, this, [this](const QString& code) { store_.setToCurrency(code); });
    inputs->addWidget(toPicker_);
    inputs->addStretch(1);
    column->addLayout(inputs);
    column->addWidget(new QuietDivider(0.4, card));

    auto* result = new QHBoxLayout();
    auto* texts = new QVBoxLayout();
    texts->setSpacing(3);
    converted_ = new QuietLabel(QString(), 26, QFont::DemiBold, &QuietPalette::accent, card);
    // The Ignored width keeps a long result from widening the card; the label takes the room that
    // the layout gives it.
    converted_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    converted_->setOwnDirection(true); // "92.15 EUR"
    note_ = new QuietLabel(QString(), 11, QFont::Normal, &QuietAppearance::secondary, card);
    note_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    // A failure note runs long in some languages: it wraps rather than losing its end.
    note_->setWordWrap(true);
    texts->addWidget(converted_);
    texts->addWidget(note_);
    result->addLayout(texts, 1);
    auto* copy = new QuietButton(QuietButtonStyle::Variant::primary, text("module.utilities.copy"), card);
    copy->setSymbol(QStringLiteral("doc.on.doc"), 12);
    connect(copy, &QAbstractButton::clicked, this, [this] {
        // Without a result there is nothing to copy. Only the number is handed over, with two
        // decimals and no code: "92.15 EUR" on screen is copied as "92.15".
        if (result_ && copyOutput_) {
            copyOutput_(DecimalText::printfFixed(result_->converted, 2));
        }
    });
    copy_ = copy;
    result->addWidget(copy, 0, Qt::AlignVCenter);
    column->addLayout(result);
    return card;
}

QWidget* CurrencyTab::buildSourceRow()
{
    auto* row = new QWidget(this);
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    // The host name is put into the caption once, when the tab is built.
    source_ = new QuietLabel(store_.texts().string(QStringLiteral("module.utilities.currency.source"),
                                                   {{QStringLiteral("host"), store_.ratesHostName()}}),
                             11, QFont::Normal, &QuietAppearance::tertiary, row);
    line->addWidget(source_);
    line->addStretch(1);
    refresh_ = new QuietButton(QuietButtonStyle::Variant::secondary, text("module.utilities.currency.refresh"), row);
    refresh_->setSymbol(QStringLiteral("arrow.clockwise"), 12);
    connect(refresh_, &QAbstractButton::clicked, this, [this] { store_.refreshFrankfurterRates(); });
    line->addWidget(refresh_);
    return row;
}

std::optional<double> CurrencyTab::amount(const QString& amountText)
{
    QString text = amountText;
    // Commas count as grouping, never as a decimal point: "1,234.5" gives 1234.5 and "1,5" gives
    // 15. They go before the trimming, so a text of only commas and spaces ends up empty and
    // counts as 0.
    text.remove(u',');
    text = text.trimmed();
    if (text.isEmpty())
        return 0.0;
    return DecimalText::parse(text);
}

QString CurrencyTab::conversionSentence(double amount, const QString& from, const QString& to)
{
    // This text is read by the engine, not by people, so " to " stays the same in every interface
    // language. An amount of 100 from USD to EUR becomes "100.0 USD to EUR".
    return DecimalText::shortestWithFraction(amount) + u' ' + from + QStringLiteral(" to ") + to;
}

QString CurrencyTab::noteText(const std::optional<QString>& statusNote, bool isLiveRate,
                              const LocalizationManager& texts)
{
    // A note from the store takes precedence over the plain live or offline wording.
    if (statusNote) {
        return *statusNote;
    }
    return texts.string(isLiveRate ? QStringLiteral("module.utilities.currency.live_rate")
                                   : QStringLiteral("module.utilities.currency.offline_rate"));
}

void CurrencyTab::refreshCodes()
{
    const QStringList codes = store_.availableCurrencies();
    fromPicker_->setCodes(codes);
    toPicker_->setCodes(codes);
    fromPicker_->setCurrentCode(store_.fromCurrency());
    toPicker_->setCurrentCode(store_.toCurrency());
}

void CurrencyTab::refreshConversion()
{
    const std::optional<double> typed = amount(store_.currencyAmountText());
    // Cleared before anything can fail, so an earlier result is not left behind for the copy
    // button.
    result_.reset();
    // An empty field counts as 0 and is still converted; only a text that is no number skips the
    // engine.
    if (typed) {
        const auto answer =
            engine_.evaluateCurrency(conversionSentence(*typed, store_.fromCurrency(), store_.toCurrency()));
        // The engine's answer need not be a currency result, so both the answer and its kind are
        // checked.
        if (answer && answer->currency()) {
            result_ = *answer->currency();
        }
    }
    if (result_) {
        converted_->setText(DecimalText::printfFixed(result_->converted, 2) + u' ' + store_.toCurrency());
        converted_->setColor(&QuietPalette::accent);
        note_->setText(noteText(store_.conversionNote(result_->isLiveRate), result_->isLiveRate, store_.texts()));
    } else {
        converted_->setText(QStringLiteral("—"));
        converted_->setColor(&QuietAppearance::primary);
        // A typo must not pass for an amount of zero.
        note_->setText(text("module.utilities.currency.not_a_number"));
    }
    // There are three outcomes. A result shows its note; a text such as "abc" shows the dash with
    // the not-a-number note; a proper number that the engine could not convert shows the dash
    // alone, since the text set above would be wrong for it.
    note_->setVisible(result_.has_value() || !typed);
    copy_->setEnabled(result_.has_value());
}

void CurrencyTab::refreshRefreshButton()
{
    const bool refreshing = store_.isRefreshingRates();
    refresh_->setText(text(refreshing ? "module.utilities.refreshing" : "module.utilities.currency.refresh"));
    // Disabled during a refresh, so a second click cannot start another one.
    refresh_->setEnabled(!refreshing);
}

QString CurrencyTab::shownAmount() const { return converted_->text(); }

// isVisibleTo() asks whether the note would show if the tab did, so the answer holds even while
// the tab itself is off screen.
QString CurrencyTab::shownNote() const { return note_->isVisibleTo(this) ? note_->text() : QString(); }

QAbstractButton* CurrencyTab::refreshButton() const { return refresh_; }

QString CurrencyTab::sourceCaption() const { return source_->text(); }

} // namespace qm
