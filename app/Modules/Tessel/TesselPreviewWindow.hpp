#pragma once

#include <QWidget>

class QLabel;

namespace qm {

// The preview's window: an override-redirect, input-transparent top-level drawn as
// glass with a blue tint, a light blue border and a centred size badge. Without a
// compositor it is cut down to its border and badge so that the screen stays visible.
class TesselPreviewWindow final : public QWidget {
    Q_OBJECT
public:
    static constexpr double cornerRadius = 12;
    static constexpr double borderWidth = 2;
    static constexpr int badgeMinimumWidth = 140;
    static constexpr int badgeHeight = 26;

    explicit TesselPreviewWindow(bool compositing);

    void setBadgeText(const QString& text);
    QString badgeText() const;
    QLabel* badge() const { return badge_; }

    static QColor tint();   // rgba(0.329, 0.51, 0.72, 0.22)
    static QColor border(); // rgba(0.49, 0.66, 0.85, 0.88)

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void layoutBadge();

    bool compositing_;
    QLabel* badge_;
};

} // namespace qm
