#pragma once

#include "app/Modules/MicroUtilities/UtilityStudioTab.hpp"

#include <QAbstractButton>

namespace qm {

class SpringValue;

// One button of the studio's tab row: the tab's symbol and title on a rounded fill, the
// accent with white text while selected, a faint fill otherwise. The four share the row
// equally.
class StudioTabButton final : public QAbstractButton {
    Q_OBJECT
public:
    StudioTabButton(UtilityStudioTab tab, const QString& title, QWidget* parent = nullptr);

    UtilityStudioTab tab() const { return tab_; }
    bool isSelected() const { return selected_; }
    // Springs the fill over unless `animated` is false.
    void setSelected(bool selected, bool animated);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    UtilityStudioTab tab_;
    bool selected_ = false;
    SpringValue* selection_;
};

} // namespace qm
