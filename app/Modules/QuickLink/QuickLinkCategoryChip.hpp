#pragma once

#include <QAbstractButton>

namespace qm {

// One category chip of the launcher: the category on a capsule, filled with the accent
// colour while it is the selected one.
class QuickLinkCategoryChip final : public QAbstractButton {
    Q_OBJECT
public:
    // Shows `title`: the category as stored, or "All" in the UI language.
    QuickLinkCategoryChip(const QString& category, const QString& title, bool selected, QWidget* parent = nullptr);

    const QString& category() const { return category_; }

    bool isSelectedChip() const { return selected_; }
    void setSelectedChip(bool selected);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

    // The font of a chip's title, selected or not: what its size follows.
    static QFont labelFont(bool selected);
    // The size of a chip showing `title` whose font measures `metrics`.
    static QSize sizeFor(const QString& title, const QFontMetrics& metrics);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString category_;
    bool selected_;
};

} // namespace qm
