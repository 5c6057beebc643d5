#pragma once

#include "app/UI/ControlCenter/ControlTileModel.hpp"
#include "app/UI/ControlCenter/TilePainting.hpp"
#include "app/UI/DesignSystem/WholeText.hpp"

#include <QAbstractButton>

namespace qm {

class SpringValue;

// A compact tile of the lower grid: symbol, title and the module's shortcut.
class CompactActionTile final : public QAbstractButton, public WholeTextPainter {
    Q_OBJECT

public:
    explicit CompactActionTile(const ControlTileModel& tile, QWidget* parent = nullptr);

    const ControlTileModel& tile() const { return tile_; }
    void setTile(const ControlTileModel& tile);
    bool isHovered() const { return hovered_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    // The title takes a second line when it needs one, so long titles (German) fit.
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QList<WholeText> wholeTexts() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    // Where its title and second line go.
    TilePainting::TwoLines texts() const;

    ControlTileModel tile_;
    WrappedText title_; // where the title breaks, found once
    bool hovered_ = false;
    SpringValue* hover_;
};

} // namespace qm
