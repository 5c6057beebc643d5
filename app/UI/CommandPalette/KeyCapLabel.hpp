#pragma once

#include <QWidget>

namespace qm {

// A key drawn as a small cap ("↵", "↑↓", "⎋") in the palette's footer.
class KeyCapLabel final : public QWidget {
    Q_OBJECT

public:
    explicit KeyCapLabel(const QString& text, QWidget* parent = nullptr);

    QString text() const { return text_; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString text_;
};

} // namespace qm
