#pragma once

#include "app/UI/DesignSystem/QuietAppearance.hpp"

#include <QLabel>

namespace qm {

// A fixed text whose spans between backticks show as inline code (monospaced on a faint
// plate), the rest in one of the system's type styles, following light and dark.
class InlineCodeLabel final : public QLabel {
    Q_OBJECT
public:
    InlineCodeLabel(const QString& markdown, double pixelSize, QFont::Weight weight,
                    QuietAppearance::ColorFunction color, QWidget* parent = nullptr);

    // The text as read, without the backticks.
    QString plainText() const;
    // "`a`" to "<code>a</code>", everything else escaped.
    static QString toHtml(const QString& markdown);

protected:
    void changeEvent(QEvent* event) override;

private:
    void recolour();

    QString markdown_;
    QuietAppearance::ColorFunction color_;
    bool recolouring_ = false;
};

} // namespace qm
