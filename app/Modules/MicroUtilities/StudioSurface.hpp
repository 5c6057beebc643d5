#pragma once

#include <QWidget>

namespace qm {

// The rounded card-surface fill behind one row of the studio (history entries, colour
// formats, world-clock cities), optionally edged with the hairline border.
class StudioSurface : public QWidget {
    Q_OBJECT
public:
    StudioSurface(double cornerRadius, bool bordered, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    double cornerRadius_;
    bool bordered_;
};

} // namespace qm
