#pragma once

#include "core/Engines/MathCurrencyResult.hpp"

#include <QWidget>
#include <functional>
#include <optional>

class QAbstractButton;
class QLineEdit;
class QScrollArea;
class QVBoxLayout;

namespace qm {

class LocalizationManager;
class MathCurrencyEngine;
class MicroUtilitiesStore;
class QuietLabel;

// The calculator: one line answered while it is typed (arithmetic, a currency
// conversion or a time-zone question, through the shell's math engine); Return or Copy
// copies the answer and records it in a history of twelve, newest first, whose results
// can be copied again.
class CalculatorTab final : public QWidget {
    Q_OBJECT
public:
    static constexpr int historyLimit = 12;

    CalculatorTab(MicroUtilitiesStore& store, const MathCurrencyEngine& engine,
                  std::function<void(const QString&)> copyOutput, QWidget* parent = nullptr);

    // The engine's answer, or, failing that, a bare number as an answer of its own.
    static std::optional<MathCurrencyResult> evaluate(const MathCurrencyEngine& engine, const QString& input);
    // What is shown large, copied and recorded.
    static QString answerText(const MathCurrencyResult& result);
    // The line under it; a conversion names its rates in the UI language.
    static QString evaluationSubtitle(const MathCurrencyResult& result, const LocalizationManager& texts);
    // The pair goes first; the list keeps its first twelve. Nothing is merged.
    void appendMathHistory(const QString& expression, const QString& result);
    // Records and copies the current answer; nothing without one.
    void commit();

    // --- parts, for tests
    QLineEdit* inputField() const { return input_; }
    const std::optional<MathCurrencyResult>& answer() const { return answer_; }
    QString shownAnswer() const;
    QString shownSubtitle() const;
    bool showsPrompt() const;
    QAbstractButton* copyButton() const { return copyButton_; }
    int historyRowCount() const;
    QAbstractButton* historyCopyButton(int row) const;

private:
    QString text(const char* key) const;
    QWidget* buildInputCard();
    void refreshAnswer();
    void rebuildHistory();

    MicroUtilitiesStore& store_;
    const MathCurrencyEngine& engine_;
    std::function<void(const QString&)> copyOutput_;
    std::optional<MathCurrencyResult> answer_;
    QLineEdit* input_ = nullptr;
    QWidget* answerRow_ = nullptr;
    QuietLabel* answerLabel_ = nullptr;
    QuietLabel* subtitleLabel_ = nullptr;
    QAbstractButton* copyButton_ = nullptr;
    QuietLabel* prompt_ = nullptr;
    QuietLabel* historyHeading_ = nullptr;
    QScrollArea* historyScroll_ = nullptr;
    QVBoxLayout* historyRows_ = nullptr;
    QWidget* emptySpace_ = nullptr;
    QList<QAbstractButton*> historyCopyButtons_;
};

} // namespace qm
