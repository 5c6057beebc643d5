#pragma once

#include "app/UI/ControlCenter/ControlTileModel.hpp"
#include "app/UI/ControlCenter/TilePainting.hpp"
#include "app/UI/DesignSystem/WholeText.hpp"

#include <QAbstractButton>

namespace qm {

class SpringValue;

// A large tile of the upper grid: a round icon that fills with the accent while the
// module is active, the title over its status or shortcut.
class QuickControlTile final : public QAbstractButton, public WholeTextPainter {
    Q_OBJECT

public:
    explicit QuickControlTile(const ControlTileModel& tile, QWidget* parent = nullptr);

    const ControlTileModel& tile() const { return tile_; }
    void setTile(const ControlTileModel& tile);
    bool isHovered() const { return hovered_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    // A title that needs two lines gets them.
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
