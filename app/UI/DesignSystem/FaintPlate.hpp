#pragma once

#include <QWidget>

namespace qm {

// A widget drawn on a faint rounded plate of the text colour: the rows of the settings
// pages' lists.
class FaintPlate : public QWidget {
    Q_OBJECT
public:
    FaintPlate(double cornerRadius, double opacity, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    double cornerRadius_;
    double opacity_;
};

} // namespace qm
