#pragma once

#include <QStringList>
#include <QWidget>
#include <optional>

namespace qm {

// A row of segments of which at most one is selected (none when the bound value matches
// no segment). Clicking a segment reports its index.
class RecorderSegmentedPicker final : public QWidget {
    Q_OBJECT
public:
    // `width` unless a title needs more: then every segment is as wide as the widest title.
    RecorderSegmentedPicker(QStringList titles, int width, QWidget* parent = nullptr);

    void setSelectedIndex(std::optional<int> index);
    std::optional<int> selectedIndex() const { return selected_; }
    const QStringList& titles() const { return titles_; }
    // The rectangle of a segment, for clicks in tests.
    QRect segmentRect(int index) const;
    QFont titleFont() const;

signals:
    void segmentChosen(int index);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    QStringList titles_;
    std::optional<int> selected_;
};

} // namespace qm
