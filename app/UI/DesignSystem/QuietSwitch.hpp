#pragma once

#include <QAbstractButton>

namespace qm {

class SpringValue;

// The small on/off switch of settings rows and module headers. Clicking or Space flips
// it and emits toggled(); setChecked() from the model moves it without a signal loop
// when the caller blocks signals.
class QuietSwitch : public QAbstractButton {
    Q_OBJECT

public:
    explicit QuietSwitch(QWidget* parent = nullptr);

    // On or off at once, the knob already there: a row that shows another item now.
    void setCheckedAtOnce(bool checked);

    QSize sizeHint() const override { return {32, 18}; }
    // Where the knob is heading: 1 on, 0 off.
    double knobTarget() const;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void checkStateSet() override;
    void nextCheckState() override;

private:
    QRectF trackRect() const;

    SpringValue* knob_;
};

} // namespace qm
