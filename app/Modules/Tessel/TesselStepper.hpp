#pragma once

#include <QWidget>
#include <functional>

class QAbstractButton;

namespace qm {

class LocalizationManager;

class QuietLabel;

// A title with a number and − / + buttons. The stored value is the owner's and is never
// rewritten to fit the range: the range may shrink under it (a start column moved to the
// right leaves less room for the width), and then the title shows the value the range
// allows while the stored one waits unchanged until the user steps it.
class TesselStepper final : public QWidget {
    Q_OBJECT
public:
    // The label is the text of `labelKey` with the shown value as "{value}" ("Columns: 8");
    // `texts` outlives the stepper.
    TesselStepper(const LocalizationManager& texts, QString labelKey, double fontSize, QWidget* parent = nullptr);

    // The stored value, the allowed range and the value to show (usually the stored one
    // clamped into the range). Emits nothing.
    void setState(int stored, int lower, int upper, int shown);
    int stored() const { return stored_; }
    QString text() const;
    QAbstractButton* decrementButton() const { return minus_; }
    QAbstractButton* incrementButton() const { return plus_; }
    void increment();
    void decrement();

signals:
    // The user stepped to a new value (always within the range).
    void valueStepped(int value);

private:
    void refresh();

    const LocalizationManager& texts_;
    QString labelKey_;
    int stored_ = 0;
    int lower_ = 0;
    int upper_ = 0;
    int shown_ = 0;
    QuietLabel* label_;
    QAbstractButton* minus_;
    QAbstractButton* plus_;
};

} // namespace qm
