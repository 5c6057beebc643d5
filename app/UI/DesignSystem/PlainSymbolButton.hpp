#pragma once

#include "app/UI/DesignSystem/QuietAppearance.hpp"

#include <QAbstractButton>

namespace qm {

// A button that is only a symbol, drawn without any chrome (the platform's plain style):
// clear buttons, chevrons, checkboxes.
class PlainSymbolButton : public QAbstractButton {
    Q_OBJECT

public:
    PlainSymbolButton(const QString& symbolName, double fontSize, QuietAppearance::ColorFunction color,
                      QWidget* parent = nullptr);

    QString symbolName() const { return symbolName_; }
    void setSymbol(const QString& symbolName, QuietAppearance::ColorFunction color);
    // Fixed box (0 = the symbol's own size).
    void setFrameWidth(int width);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString symbolName_;
    double fontSize_;
    QuietAppearance::ColorFunction color_;
    int frameWidth_ = 0;
};

} // namespace qm
