#pragma once

#include <QAbstractButton>

namespace qm {

// One duration chip of the keep-awake page: its short label on a small rounded
// rectangle, filled with the accent colour while it is the selected preset.
class KeepAwakePresetChip final : public QAbstractButton {
    Q_OBJECT
public:
    explicit KeepAwakePresetChip(const QString& title, QWidget* parent = nullptr);

    bool isSelected() const { return selected_; }
    void setSelected(bool selected);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool selected_ = false;
};

} // namespace qm
