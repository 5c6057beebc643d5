#pragma once

#include "app/UI/DesignSystem/QuietLabel.hpp"

namespace qm {

// A short text of the user's (a category, a shortcut) on a faint capsule, in its own
// direction.
class CapsuleLabel final : public QuietLabel {
    Q_OBJECT
public:
    CapsuleLabel(QFont::Weight weight, double fillOpacity, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    double fillOpacity_;
};

} // namespace qm
