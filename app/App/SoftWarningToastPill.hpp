#pragma once

#include "app/UI/DesignSystem/WholeText.hpp"
#include "app/UI/DesignSystem/WrappedText.hpp"

#include <QString>
#include <QStringList>
#include <QWidget>

namespace qm {

// The toast's pill: a symbol and the text, centred, on the panel's glass, with a hairline
// border. A text too long for one line wraps onto the next, up to `maxLines`. The text
// runs in the widget's layout direction, the symbol before it.
class SoftWarningToastPill final : public QWidget, public WholeTextPainter {
    Q_OBJECT
public:
    static constexpr int maxLines = 3;

    SoftWarningToastPill(QString text, QString sfSymbol, bool isWarning, QWidget* parent = nullptr);

    const QString& text() const { return text_; }
    const QString& sfSymbol() const { return sfSymbol_; }
    bool isWarning() const { return isWarning_; }

    // The text as drawn in a pill of the given width, line by line; only the last of
    // `maxLines` lines is ever cut.
    QStringList displayedLines(int pillWidth) const;
    static QStringList linesFor(const QString& text, int pillWidth);
    // The whole text fits within `maxLines` lines of a pill this wide: nothing is cut.
    static bool fitsWhole(const QString& text, int pillWidth);

    // The pill text's font: 12.5 points, medium.
    static QFont textFont();
    // The height of a pill with this many lines (40 for one).
    static double heightFor(int lines);

    // The message, in the room its lines have in the pill.
    QList<WholeText> wholeTexts() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString text_;
    WrappedText wrapped_; // where the text breaks, found once for every paint
    QString sfSymbol_;
    bool isWarning_;
};

} // namespace qm
