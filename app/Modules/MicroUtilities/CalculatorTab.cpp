/*
 * Evaluates one line of input as it is typed, shows the answer with a line under it, and lists
 * earlier answers that can be copied again. The store holds the input and the history, and the
 * widgets follow its signals. Typing writes to the store, whose mathInputChanged leads to
 * refreshAnswer; a commit writes a new history, whose mathHistoryChanged leads to rebuildHistory.
 * answer_ keeps the latest evaluation, and commit uses it instead of evaluating again.
 */
#include "app/Modules/MicroUtilities/CalculatorTab.hpp"

#include "app/App/TextEntryLimit.hpp"
#include "app/Modules/MicroUtilities/LaterRemoval.hpp"
#include "app/Modules/MicroUtilities/MicroUtilitiesStore.hpp"
#include "app/Modules/MicroUtilities/StudioScroll.hpp"
#include "app/Modules/MicroUtilities/StudioSurface.hpp"
#include "app/UI/DesignSystem/FittedPlaceholderLineEdit.hpp"
#include "app/UI/DesignSystem/QuietAppearance.hpp"
#include "app/UI/DesignSystem/QuietButton.hpp"
#include "app/UI/DesignSystem/QuietCard.hpp"
#include "app/UI/DesignSystem/QuietDivider.hpp"
#include "app/UI/DesignSystem/QuietLabel.hpp"
#include "app/UI/DesignSystem/QuietPalette.hpp"
#include "core/Engines/MathCurrencyEngine.hpp"
#include "core/I18n/LocalizationManager.hpp"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QScrollArea>
#include <QVBoxLayout>

namespace qm {

namespace {

// A placeholder too long for the field's 15 px may go down to this size rather than lose its end.
constexpr int smallestInputPixelSize = 11;

// Builds one row and hands its button back through copy, for the caller to connect. The button
// must stay a direct child of the row: rebuildHistory finds the row to remove as the button's
// parent.
QWidget* historyRow(const MicroUtilitiesStore::MathHistoryEntry& entry, const QString& copyTip, QAbstractButton*& copy,
                    QWidget* parent)
{
    auto* row = new StudioSurface(8, false, parent);
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(10, 6, 10, 6);
    auto* expression = new QuietLabel(entry.expression, 12, QFont::Normal, &QuietAppearance::secondary, row);
    // Ignored means the text's own width is not asked for: a long expression gives way instead of
    // widening the list or pushing out the result.
    expression->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    auto* result = new QuietLabel(entry.result, 12.5, QFont::DemiBold, &QuietAppearance::primary, row);
    // What was typed and its answer: "2+3*4" keeps its order in Arabic.
    expression->setOwnDirection(true);
    result->setOwnDirection(true);
    line->addWidget(expression, 1);
    line->addWidget(result);
    auto* button = new QuietButton(QuietButtonStyle::Variant::ghost, QString(), row);
    button->setSymbol(QStringLiteral("doc.on.doc"), 11);
    button->setToolTip(copyTip);
    line->addWidget(button);
    copy = button;
    return row;
}

} // namespace

QString CalculatorTab::text(const char* key) const { return store_.texts().string(QString::fromLatin1(key)); }

// The store and the engine are held by reference and must outlive the tab. copyOutput may be
// empty; it is tested before each call.
CalculatorTab::CalculatorTab(MicroUtilitiesStore& store, const MathCurrencyEngine& engine,
                             std::function<void(const QString&)> copyOutput, QWidget* parent)
    : QWidget(parent), store_(store), engine_(engine), copyOutput_(std::move(copyOutput))
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(14);
    column->addWidget(buildInputCard());

    historyHeading_ = new QuietLabel(text("module.utilities.calculator.recent"), 11.5, QFont::DemiBold,
                                     &QuietAppearance::secondary, this);
    column->addWidget(historyHeading_);
    historyScroll_ = StudioScroll::vertical(this);
    auto* list = new QWidget(historyScroll_);
    historyRows_ = new QVBoxLayout(list);
    historyRows_->setContentsMargins(0, 0, 0, 0);
    historyRows_->setSpacing(6);
    // This stretch stays last, because rebuildHistory inserts its rows from index 0. It keeps a
    // short list at the top of the scroll area.
    historyRows_->addStretch(1);
    historyScroll_->setWidget(list);
    list->setAutoFillBackground(false); // setWidget turns it on; the card shows through
    column->addWidget(historyScroll_, 1);
    // Stands in for the scroll area while there is no history. It has the same stretch factor, so
    // the input card stays at the top either way.
    emptySpace_ = new QWidget(this);
    column->addWidget(emptySpace_, 1);

    connect(&store, &MicroUtilitiesStore::mathInputChanged, this, [this] {
        // While the user types, the store's signal comes back with the text already in the field.
        // Setting it again would send the cursor to the end, so only a text from elsewhere is
        // written.
        if (input_->text() != store_.mathInput()) {
            input_->setText(store_.mathInput());
        }
        refreshAnswer();
    });
    // A refresh of the rates changes conversions and their live flag.
    connect(&store, &MicroUtilitiesStore::ratesTableChanged, this, &CalculatorTab::refreshAnswer);
    connect(&store, &MicroUtilitiesStore::mathHistoryChanged, this, &CalculatorTab::rebuildHistory);
    // The store may already hold an input and a history when the tab is created, and no signal
    // announces those.
    refreshAnswer();
    rebuildHistory();
}

QWidget* CalculatorTab::buildInputCard()
{
    auto* card = new QuietCard(12, 11, this);
    auto* column = card->vertical(8);
    input_ = new FittedPlaceholderLineEdit(smallestInputPixelSize, card);
    input_->setText(store_.mathInput());
    input_->setFrame(false);
    input_->setFont(QuietAppearance::font(15));
    input_->setPlaceholderText(text("module.utilities.calculator.placeholder"));
    input_->setStyleSheet(QStringLiteral("background: transparent"));
    // Longer expressions get no answer: a paste is cut here, and said, not silently by Qt.
    TextEntryLimit::apply(*input_, MathCurrencyEngine::maxMathQueryLength, store_.toast());
    // textEdited fires for the user's edits but not for setText, so a text written from the store
    // is not sent back to it.
    connect(input_, &QLineEdit::textEdited, this, [this](const QString& text) { store_.setMathInput(text); });
    connect(input_, &QLineEdit::returnPressed, this, &CalculatorTab::commit);
    column->addWidget(input_);
    column->addWidget(new QuietDivider(0.4, card));

    answerRow_ = new QWidget(card);
    auto* row = new QHBoxLayout(answerRow_);
    row->setContentsMargins(0, 0, 0, 0);
    auto* texts = new QVBoxLayout();
    texts->setSpacing(2);
    answerLabel_ = new QuietLabel(QString(), 26, QFont::DemiBold, &QuietPalette::accent, answerRow_);
    // As in the history rows, a long answer must not set the least width of the tab.
    answerLabel_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    answerLabel_->setOwnDirection(true);
    subtitleLabel_ = new QuietLabel(QString(), 11, QFont::Normal, &QuietAppearance::secondary, answerRow_);
    subtitleLabel_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    texts->addWidget(answerLabel_);
    texts->addWidget(subtitleLabel_);
    row->addLayout(texts, 1);
    auto* copy = new QuietButton(QuietButtonStyle::Variant::primary, text("module.utilities.copy"), answerRow_);
    copy->setSymbol(QStringLiteral("doc.on.doc"), 12);
    // The same slot as Return, so both ways of copying also record the answer.
    connect(copy, &QAbstractButton::clicked, this, &CalculatorTab::commit);
    copyButton_ = copy;
    row->addWidget(copy, 0, Qt::AlignVCenter);
    column->addWidget(answerRow_);

    prompt_ =
        new QuietLabel(text("module.utilities.calculator.prompt"), 12, QFont::Normal, &QuietAppearance::tertiary, card);
    prompt_->setWordWrap(true);
    column->addWidget(prompt_);
    return card;
}

std::optional<MathCurrencyResult> CalculatorTab::evaluate(const MathCurrencyEngine& engine, const QString& input)
{
    if (auto answer = engine.evaluate(input)) {
        return answer;
    }
    // The palette asks for an operator; here a bare "42" is an answer too.
    return engine.evaluateMath(input, false);
}

// Tests the kinds in turn. A result that is neither arithmetic nor a currency conversion must be a
// time-zone answer, since that pointer is used without a test.
QString CalculatorTab::answerText(const MathCurrencyResult& result)
{
    if (const auto* math = result.math()) {
        return math->formatted;
    }
    if (const auto* currency = result.currency()) {
        return currency->formatted;
    }
    return result.timezone()->targetTime;
}

QString CalculatorTab::evaluationSubtitle(const MathCurrencyResult& result, const LocalizationManager& texts)
{
    if (const auto* math = result.math()) {
        return math->expression;
    }
    if (const auto* currency = result.currency()) {
        // Both the live and the offline word are passed along with the reading direction;
        // conversionLine puts the line together.
        return currency->conversionLine(texts.string(QStringLiteral("ui.math_result.live")),
                                        texts.string(QStringLiteral("ui.math_result.offline")), texts.isRTL());
    }
    const auto* zone = result.timezone();
    return zone->summary + QStringLiteral(" · ") + zone->zoneIdentifier;
}

// Shows either the answer row or the prompt, never both. Without an answer the labels keep their
// old text in the hidden row, which is why shownAnswer and shownSubtitle look at the row's
// visibility first.
void CalculatorTab::refreshAnswer()
{
    answer_ = evaluate(engine_, store_.mathInput());
    answerRow_->setVisible(answer_.has_value());
    prompt_->setVisible(!answer_.has_value());
    if (answer_) {
        answerLabel_->setText(answerText(*answer_));
        subtitleLabel_->setText(evaluationSubtitle(*answer_, store_.texts()));
        // A conversion's line is ours; an expression or a zone reads as written.
        subtitleLabel_->setOwnDirection(answer_->currency() == nullptr);
    }
}

void CalculatorTab::commit()
{
    // Return reaches this slot even when the field holds nothing that can be answered; then
    // nothing is recorded or copied.
    if (!answer_) {
        return;
    }
    const QString result = answerText(*answer_);
    // The line exactly as typed, spaces included.
    appendMathHistory(store_.mathInput(), result);
    if (copyOutput_) {
        copyOutput_(result);
    }
}

void CalculatorTab::appendMathHistory(const QString& expression, const QString& result)
{
    // The change is made on a local list and handed back whole, because the rows are rebuilt on
    // the store's signal and not from here.
    QList<MicroUtilitiesStore::MathHistoryEntry> history = store_.mathHistory();
    history.prepend({expression, result});
    // With twelve entries stored, the new one makes thirteen and the resize drops the last, which
    // is the oldest.
    if (history.size() > historyLimit) {
        history.resize(historyLimit);
    }
    store_.setMathHistory(std::move(history));
}

// Replaces all the rows instead of working out what changed; appendMathHistory keeps the list
// short enough for that.
void CalculatorTab::rebuildHistory()
{
    for (QAbstractButton* copy : std::as_const(historyCopyButtons_)) {
        removeLater(historyRows_, copy->parentWidget());
    }
    // The buttons belong to rows just handed over for removal, so their pointers must not be kept.
    historyCopyButtons_.clear();
    const QList<MicroUtilitiesStore::MathHistoryEntry>& history = store_.mathHistory();
    for (qsizetype i = 0; i < history.size(); ++i) {
        QAbstractButton* copy = nullptr;
        // Row i goes in at index i, ahead of the closing stretch, so the order on screen is that
        // of the history.
        historyRows_->insertWidget(
            static_cast<int>(i),
            historyRow(history[i], text("module.utilities.copy"), copy, historyRows_->parentWidget()));
        // The handler keeps its own copy of the text. history refers to the store's list, whose
        // entries shift with the next commit.
        const QString result = history[i].result;
        connect(copy, &QAbstractButton::clicked, this, [this, result] {
            if (copyOutput_) {
                copyOutput_(result);
            }
        });
        historyCopyButtons_ << copy;
    }
    const bool hasHistory = !history.isEmpty();
    historyHeading_->setVisible(hasHistory);
    historyScroll_->setVisible(hasHistory);
    emptySpace_->setVisible(!hasHistory);
}

// isVisibleTo looks at the row relative to the tab, so this also works while the tab itself is not
// on screen.
QString CalculatorTab::shownAnswer() const { return answerRow_->isVisibleTo(this) ? answerLabel_->text() : QString(); }

QString CalculatorTab::shownSubtitle() const
{
    return answerRow_->isVisibleTo(this) ? subtitleLabel_->text() : QString();
}

bool CalculatorTab::showsPrompt() const { return prompt_->isVisibleTo(this); }

// There is one copy button for each row, so the button list also serves as the row count.
int CalculatorTab::historyRowCount() const { return static_cast<int>(historyCopyButtons_.size()); }

// value gives a null pointer for a row outside the list, where indexing would be invalid.
QAbstractButton* CalculatorTab::historyCopyButton(int row) const { return historyCopyButtons_.value(row); }

} // namespace qm
