#pragma once

#include <QWidget>

namespace qm {

class QuietLabel;

// The strip of key hints under the palette: Return (its caption says what Return does
// now), the arrows, and Escape.
class PaletteFooter final : public QWidget {
    Q_OBJECT

public:
    explicit PaletteFooter(QWidget* parent = nullptr);

    // `returnCaption` is "Copied to Clipboard" while a result card is shown, else "Run".
    void setTexts(const QString& returnCaption, const QString& closeCaption);
    QString returnCaption() const;

private:
    QuietLabel* returnCaption_;
    QuietLabel* closeCaption_;
};

} // namespace qm
