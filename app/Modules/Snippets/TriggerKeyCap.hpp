#pragma once

#include <QWidget>

namespace qm {

// A trigger shown as a key cap: accent text on a faint accent rounded rectangle.
class TriggerKeyCap final : public QWidget {
    Q_OBJECT
public:
    TriggerKeyCap(const QString& trigger, QFont::Weight weight, QMargins padding, QWidget* parent = nullptr);

    QString text() const { return text_; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString text_;
    QMargins padding_;
};

} // namespace qm
