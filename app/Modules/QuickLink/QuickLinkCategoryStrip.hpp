#pragma once

#include <QAbstractScrollArea>
#include <QFontMetrics>
#include <QMap>
#include <QStringList>
#include <functional>
#include <vector>

namespace qm {

class QuickLinkCategoryChip;

// The launcher's category chips in one row that scrolls sideways, without a bar. Only the
// chips on screen exist as widgets; the others are placed by their widths alone, measured
// only as far as the row is scrolled (the scroll range estimated beyond), so the launcher
// opens and answers a key alike over a few categories or over one for every link. A plain
// wheel turned down moves the row on towards its end (leftwards in a right-to-left
// language); a sideways wheel or swipe moves it the way it goes.
class QuickLinkCategoryStrip final : public QAbstractScrollArea {
    Q_OBJECT
public:
    static constexpr int spacing = 6;
    static constexpr QMargins margins{16, 0, 16, 10};

    // `title` gives the text of a category's chip.
    explicit QuickLinkCategoryStrip(std::function<QString(const QString& category)> title, QWidget* parent = nullptr);

    // The chips, in order; one is drawn selected while its category is `selected`.
    void setCategories(QStringList categories, const QString& selected);
    void setSelectedCategory(const QString& category);
    const QStringList& categories() const { return categories_; }
    // The chips on screen, in order.
    QList<QuickLinkCategoryChip*> shownChips() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

signals:
    void categoryClicked(const QString& category);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    // The width of chip `index` (one of the list) as it shows now, measured when first
    // asked for.
    int chipWidth(int index);
    // Measures the first chip not measured yet.
    void measureNext();
    // Measures the chips, in order, until one starts at or past `end` or all are measured.
    void measureThrough(int end);
    // Where chip `index` starts from the row's leading edge, the selected chip's own width
    // counted.
    int startOf(int index) const;
    // What the chips take: exact once all are measured, estimated from those so far before.
    int contentWidth() const;
    void updateRange();
    // Makes the chips now on screen and lets go of those scrolled away.
    void showChips();
    QuickLinkCategoryChip* makeChip(int index);
    void dropChips();
    // How far a wheel event moves the row on towards its end, in pixels (less than one
    // kept for the next event).
    int wheelStep(const QWheelEvent& event);

    std::function<QString(const QString&)> title_;
    QFontMetrics plainMetrics_;
    QFontMetrics selectedMetrics_;
    QStringList categories_;
    int selected_ = -1;
    int selectedGrowth_ = 0;                  // how much wider the selected chip is than when not selected
    std::vector<int> starts_;                 // of the chips measured, not selected, and the end of the last
    QMap<int, QuickLinkCategoryChip*> chips_; // by position in the row
    bool showing_ = false;
    double wheelRest_ = 0; // a part of a pixel the last wheel events moved
};

} // namespace qm
