#pragma once

#include <QAbstractButton>

namespace qm {

// One category chip of the launcher: the category on a capsule, filled with the accent
// colour while it is the selected one.
class QuickLinkCategoryChip final : public QAbstractButton {
    Q_OBJECT
public:
    QuickLinkCategoryChip(const QString& category, bool selected, QWidget* parent = nullptr);

    bool isSelectedChip() const { return selected_; }
    void setSelectedChip(bool selected);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QFont labelFont() const;

    bool selected_;
};

} // namespace qm
