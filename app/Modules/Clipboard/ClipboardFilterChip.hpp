#pragma once

#include "app/Modules/Clipboard/ClipboardFilterKind.hpp"
#include "app/UI/DesignSystem/PaintCache.hpp"

#include <QAbstractButton>
#include <QColor>

namespace qm {

class LocalizationManager;

// One filter chip of the history panel: the filter's symbol and title on a capsule,
// filled with the accent colour while it is the chosen filter.
class ClipboardFilterChip final : public QAbstractButton {
    Q_OBJECT
public:
    ClipboardFilterChip(ClipboardFilterKind kind, const LocalizationManager& texts, QWidget* parent = nullptr);

    ClipboardFilterKind kind() const { return kind_; }
    void setSelected(bool selected);
    bool isSelected() const { return selected_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QFont labelFont() const;

    ClipboardFilterKind kind_;
    bool selected_ = false;
    PaintCache<QColor> capsule_;
};

} // namespace qm
