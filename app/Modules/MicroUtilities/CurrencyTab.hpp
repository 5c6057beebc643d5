#pragma once

#include "core/Engines/MathCurrencyResult.hpp"

#include <QWidget>
#include <functional>
#include <optional>

class QAbstractButton;
class QLineEdit;

namespace qm {

class LocalizationManager;

class CurrencyPicker;
class MathCurrencyEngine;
class MicroUtilitiesStore;
class QuietButton;
class QuietLabel;

// The currency converter: an amount and two codes converted at once by the shell's math
// engine (the same table the calculator and the palette use), a swap, a copy of the
// number, the source of the rates and a refresh.
class CurrencyTab final : public QWidget {
    Q_OBJECT
public:
    CurrencyTab(MicroUtilitiesStore& store, const MathCurrencyEngine& engine,
                std::function<void(const QString&)> copyOutput, QWidget* parent = nullptr);

    // The typed amount with its commas dropped; an empty field is 0, a text that is no
    // number nothing.
    static std::optional<double> amount(const QString& amountText);
    // "<amount> <from> to <to>", the amount in its shortest round-trip form ("100.0").
    static QString conversionSentence(double amount, const QString& from, const QString& to);
    // The note under the amount: the store's note, else the kind of rate used.
    static QString noteText(const std::optional<QString>& statusNote, bool isLiveRate,
                            const LocalizationManager& texts);

    // --- parts, for tests
    QLineEdit* amountField() const { return amount_; }
    CurrencyPicker* fromPicker() const { return fromPicker_; }
    CurrencyPicker* toPicker() const { return toPicker_; }
    QAbstractButton* swapButton() const { return swap_; }
    QAbstractButton* copyButton() const { return copy_; }
    QAbstractButton* refreshButton() const;
    QString shownAmount() const;
    // Empty while no note is shown.
    QString shownNote() const;
    QString sourceCaption() const;
    const std::optional<MathCurrencyResult::Currency>& result() const { return result_; }

private:
    QString text(const char* key) const;
    QWidget* buildConverterCard();
    QWidget* buildSourceRow();
    void refreshConversion();
    void refreshCodes();
    void refreshRefreshButton();

    MicroUtilitiesStore& store_;
    const MathCurrencyEngine& engine_;
    std::function<void(const QString&)> copyOutput_;
    std::optional<MathCurrencyResult::Currency> result_;
    QLineEdit* amount_ = nullptr;
    CurrencyPicker* fromPicker_ = nullptr;
    CurrencyPicker* toPicker_ = nullptr;
    QAbstractButton* swap_ = nullptr;
    QuietLabel* converted_ = nullptr;
    QuietLabel* note_ = nullptr;
    QAbstractButton* copy_ = nullptr;
    QuietLabel* source_ = nullptr;
    QuietButton* refresh_ = nullptr;
};

} // namespace qm
