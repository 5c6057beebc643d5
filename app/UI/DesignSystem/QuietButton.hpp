#pragma once

#include "app/UI/DesignSystem/PaintCache.hpp"
#include "app/UI/DesignSystem/QuietButtonStyle.hpp"

#include <QAbstractButton>
#include <QColor>
#include <QFont>
#include <functional>
#include <optional>
#include <tuple>

namespace qm {

class SpringValue;

// A push button drawn in one of the QuietButtonStyle looks: an optional symbol and an
// optional text, padded by the variant, scaled to 98.5 % while pressed.
class QuietButton : public QAbstractButton {
    Q_OBJECT

public:
    using ColorFunction = std::function<QColor(const QPalette&)>;

    explicit QuietButton(QuietButtonStyle::Variant variant, const QString& text = {}, QWidget* parent = nullptr);

    QuietButtonStyle style() const { return style_; }
    void setVariant(QuietButtonStyle::Variant variant);

    // A symbol before the text, at a font size; its colour defaults to the text colour.
    void setSymbol(const QString& symbolName, double fontSize);
    QString symbolName() const { return symbolName_; }
    // The first button in `within` that shows `symbol`; null for none.
    static QuietButton* withSymbol(const QWidget& within, const QString& symbol);
    void setSymbolColor(ColorFunction color);
    // The label's colour instead of the variant's (the symbol's too, unless it has its own).
    void setTextColor(ColorFunction color);
    // The symbol after the text instead of before it (links: "example.org ↗").
    void setSymbolTrailing(bool trailing);
    // Text at the leading edge and a trailing symbol at the far edge, as pop-up buttons
    // lay out their choice and chevron.
    void setSpreadsContent(bool spreads);
    // The label's own font and the gap between symbol and text.
    void setLabelFont(const QFont& font);
    void setContentSpacing(int spacing);
    // A fixed label box (before the padding), as for icon-only buttons.
    void setLabelFrame(QSize frame);

    bool isHovered() const { return hovered_; }
    // Current press scale (1 at rest, 0.985 while held).
    double currentScale() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    QSize labelSize() const;
    double cornerRadius() const;
    void setHovered(bool hovered);

    QuietButtonStyle style_;
    QString symbolName_;
    double symbolSize_ = 12.0;
    ColorFunction symbolColor_;
    ColorFunction textColor_;
    std::optional<QFont> labelFont_;
    int contentSpacing_ = 5;
    bool symbolTrailing_ = false;
    bool spreads_ = false;
    std::optional<QSize> labelFrame_;
    bool hovered_ = false;
    SpringValue* hover_;
    SpringValue* press_;
    // Fill, border, corner radius.
    PaintCache<std::tuple<QColor, std::optional<QColor>, double>> body_;
};

} // namespace qm
