#pragma once

#include <QScrollArea>

namespace qm {

// A scroll area of a fixed width that is as tall as its content, up to a limit beyond
// which the content scrolls; its window's layout hears whenever that height may change.
class ContentHeightScrollArea final : public QScrollArea {
public:
    ContentHeightScrollArea(int width, int maximumHeight, QWidget* parent = nullptr);

    // The height beyond which the content scrolls.
    int heightLimit() const { return maximumHeight_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    bool viewportEvent(QEvent* event) override;

private:
    int width_;
    int maximumHeight_;
};

} // namespace qm
