#pragma once

#include "app/UI/DesignSystem/QuietAppearance.hpp"

#include <QAbstractButton>

class QPainter;

namespace qm {

class SpringValue;

// A button that is only a symbol, drawn without any chrome (the platform's plain style):
// clear buttons, chevrons, checkboxes.
class PlainSymbolButton : public QAbstractButton {
    Q_OBJECT

public:
    PlainSymbolButton(const QString& symbolName, double fontSize, QuietAppearance::ColorFunction color,
                      QWidget* parent = nullptr);

    QString symbolName() const { return symbolName_; }
    void setSymbol(const QString& symbolName, QuietAppearance::ColorFunction color);
    // The same, the old symbol giving way to the new one along the calm spring (a
    // checkbox being ticked) while the button is on screen.
    void springToSymbol(const QString& symbolName, QuietAppearance::ColorFunction color);
    // Fixed box (0 = the symbol's own size).
    void setFrameWidth(int width);
    // A disc of this colour under the symbol, a little larger than it, so that the
    // symbol stands out over a picture of any colour.
    void setBackdrop(QuietAppearance::ColorFunction color);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void paintBackdrop(QPainter& painter);
    void paintSymbol(QPainter& painter, const QString& name, const QuietAppearance::ColorFunction& color,
                     double opacity, double scale);

    QString symbolName_;
    double fontSize_;
    QuietAppearance::ColorFunction color_;
    int frameWidth_ = 0;
    QuietAppearance::ColorFunction backdrop_;
    QString previousSymbol_;
    QuietAppearance::ColorFunction previousColor_;
    SpringValue* change_;
};

} // namespace qm
