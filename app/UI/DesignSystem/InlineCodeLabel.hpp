#pragma once

#include "app/UI/DesignSystem/QuietAppearance.hpp"

#include <QLabel>

namespace qm {

// A fixed text whose `code` spans (between backticks) are shown monospaced, wrapped, in
// a colour worked out from the window's palette (light and dark alike).
class InlineCodeLabel final : public QLabel {
    Q_OBJECT
public:
    InlineCodeLabel(const QString& text, double pixelSize, QuietAppearance::ColorFunction color,
                    QWidget* parent = nullptr);

    // The text as written, backticks included.
    QString sourceText() const { return source_; }
    void setSourceText(const QString& text);
    // The rich text of a text with `code` spans; an unpaired backtick shows as typed.
    static QString html(const QString& text);

protected:
    void changeEvent(QEvent* event) override;

private:
    void applyColor();

    QString source_;
    QuietAppearance::ColorFunction color_;
    bool applying_ = false;
};

} // namespace qm
