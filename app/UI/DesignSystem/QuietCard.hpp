#pragma once

#include <QWidget>

class QBoxLayout;
class QHBoxLayout;
class QVBoxLayout;

namespace qm {

// The card container: rounded surface with a hairline border and a faint shadow, the
// content inset by its padding. It always spans its container's width, content at the
// leading edge. Ordinary cards are 14/10; the module header uses 16/14.
class QuietCard : public QWidget {
    Q_OBJECT

public:
    explicit QuietCard(int padding = 14, int cornerRadius = 10, QWidget* parent = nullptr);

    int padding() const { return padding_; }
    int cornerRadius() const { return cornerRadius_; }

    // The card's layout, created on first call with no margins of its own.
    QVBoxLayout* vertical(int spacing);
    QHBoxLayout* horizontal(int spacing);

    // Height reserved under the surface for the shadow.
    static constexpr int shadowExtent = 3;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int padding_;
    int cornerRadius_;
};

} // namespace qm
