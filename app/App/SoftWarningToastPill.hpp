#pragma once

#include <QString>
#include <QWidget>

namespace qm {

// The toast's pill: a symbol and one line of text, centred, on the panel's glass, with
// a hairline capsule border.
class SoftWarningToastPill final : public QWidget {
    Q_OBJECT
public:
    SoftWarningToastPill(QString text, QString sfSymbol, bool isWarning, QWidget* parent = nullptr);

    const QString& text() const { return text_; }
    const QString& sfSymbol() const { return sfSymbol_; }
    bool isWarning() const { return isWarning_; }

    // The text as drawn in a pill of the given width (cut to one line).
    QString displayedText(int pillWidth) const;

    // The pill text's font: 12.5 points, medium.
    static QFont textFont();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString text_;
    QString sfSymbol_;
    bool isWarning_;
};

} // namespace qm
