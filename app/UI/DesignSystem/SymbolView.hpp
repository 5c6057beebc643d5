#pragma once

#include <QPalette>
#include <QWidget>
#include <functional>

namespace qm {

// One symbol at a font size in a colour worked out from the window's palette, centred
// in a box (a fixed frame width, or the symbol's own size).
class SymbolView : public QWidget {
    Q_OBJECT

public:
    using ColorFunction = std::function<QColor(const QPalette&)>;

    SymbolView(const QString& symbolName, double fontSize, ColorFunction color, QWidget* parent = nullptr);

    QString symbolName() const { return symbolName_; }
    void setSymbolName(const QString& symbolName);
    void setColor(ColorFunction color);
    // Fixed box width (0 = the symbol's own width).
    void setFrameWidth(int width);
    // Optional round or rounded tile behind the symbol.
    void setTile(QSize size, double cornerRadius, ColorFunction fill);
    QColor currentColor() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString symbolName_;
    double fontSize_;
    ColorFunction color_;
    int frameWidth_ = 0;
    QSize tileSize_;
    double tileRadius_ = 0;
    ColorFunction tileFill_;
};

} // namespace qm
