#pragma once

#include <QWidget>

namespace qm {

// A trigger shown as a key cap: accent text on a faint accent rounded rectangle.
class TriggerKeyCap final : public QWidget {
    Q_OBJECT
public:
    TriggerKeyCap(const QString& trigger, QFont::Weight weight, QMargins padding, QWidget* parent = nullptr);

    QString text() const { return text_; }
    void setText(const QString& trigger);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

    // The cap's font, and its size around a text, as a painted row draws it.
    static QFont capFont(QFont::Weight weight);
    static QSize capSize(const QString& trigger, const QFont& font, QMargins padding);
    // Draws the cap filling `box`, the text elided where the box is narrower than it.
    static void paint(QPainter& painter, const QRectF& box, const QString& trigger, const QFont& font,
                      QMargins padding, const QPalette& palette);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString text_;
    QMargins padding_;
};

} // namespace qm
