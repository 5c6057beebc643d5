#pragma once

#include "app/UI/DesignSystem/QuietAppearance.hpp"

#include <QLabel>

namespace qm {

// A fixed text of the page whose `code` spans are shown monospaced, wrapped, in a colour
// worked out from the window's palette (light and dark alike).
class InlineCodeLabel final : public QLabel {
    Q_OBJECT
public:
    InlineCodeLabel(const QString& text, double pixelSize, QuietAppearance::ColorFunction color,
                    QWidget* parent = nullptr);

    // The text as written, backticks included.
    QString sourceText() const { return source_; }
    void setSourceText(const QString& text);

protected:
    void changeEvent(QEvent* event) override;

private:
    void applyColor();

    QString source_;
    QuietAppearance::ColorFunction color_;
    bool applying_ = false;
};

} // namespace qm
