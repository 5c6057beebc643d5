#pragma once

#include "app/Modules/AltTab/AltTabWindowEntry.hpp"

#include <QPixmap>
#include <QPointF>
#include <QWidget>
#include <memory>

namespace qm {

class LocalizationManager;

class PlainSymbolButton;

// One window in the switcher's grid: a preview well (the thumbnail, else the
// application's icon, else a window symbol), the title and application name with a mark
// for minimised windows, minimise and close buttons while hovered or selected, and the
// selected chrome. Follows its entry's thumbnail and minimised flag; a grid shows another
// window in it as it scrolls. Main thread only.
class AltTabWindowCard final : public QWidget {
    Q_OBJECT
public:
    static constexpr int padding = 9;
    // The well's height where the row has room; a shorter row takes it from the well, down
    // to the minimum, which still holds the application's icon.
    static constexpr int wellHeight = 112;
    static constexpr int minimumWellHeight = 52;
    static int preferredHeight();
    static int minimumHeight();

    // `texts` outlives the card.
    AltTabWindowCard(std::shared_ptr<AltTabWindowEntry> entry, const LocalizationManager& texts,
                     QWidget* parent = nullptr);

    const std::shared_ptr<AltTabWindowEntry>& entry() const { return entry_; }
    // Shows another window from now on.
    void setEntry(std::shared_ptr<AltTabWindowEntry> entry);
    bool isSelected() const { return selected_; }
    void setSelected(bool selected);
    bool isHovering() const { return hovering_; }
    // Shown while hovering or selected.
    bool showsControls() const;
    PlainSymbolButton* minimizeButton();
    PlainSymbolButton* closeButton();

    // What the well shows now.
    enum class WellContent : std::uint8_t {
        thumbnail,
        icon,
        symbol
    };
    WellContent wellContent() const;
    // The icon's opacity in the well (dimmed for a minimised window).
    double iconOpacity() const;
    // The second line: the application's name, with " · Minimized" when it is.
    QString subtitleText() const;

    QSize sizeHint() const override { return {200, preferredHeight()}; }
    QSize minimumSizeHint() const override { return {0, minimumHeight()}; }

signals:
    void selected();              // a click outside the two buttons
    void hovered(QPointF global); // the pointer entered or moved over the card
    void minimizeRequested();
    void closeRequested();

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    QRect wellRect() const;
    QRect mirrored(const QRect& r) const;
    void ensureControls();
    void placeControls();
    void updateControls();
    void paintWell(QPainter& painter);
    void paintTitle(QPainter& painter);
    const QPixmap& fittedThumbnail(const QRect& area);
    void followEntry();

    std::shared_ptr<AltTabWindowEntry> entry_;
    QString minimizedMark_; // "· Minimized" in the UI language
    QString minimizeTip_;
    QString closeTip_;
    PlainSymbolButton* minimize_ = nullptr;
    PlainSymbolButton* close_ = nullptr;
    bool selected_ = false;
    bool hovering_ = false;
    QPixmap fitted_; // the thumbnail scaled for the well, made once per size
    QSize fittedFor_;
};

} // namespace qm
