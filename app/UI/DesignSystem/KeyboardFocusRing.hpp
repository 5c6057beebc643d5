#pragma once

#include <QObject>

class QPainter;
class QPainterPath;
class QWidget;

namespace qm {

// The ring a control draws while the keyboard's focus is on it: from the moment Tab or
// Shift+Tab brings the focus there (a click leaves none) until the focus goes. Made for
// one control, whose focus it watches.
class KeyboardFocusRing final : public QObject {
    Q_OBJECT
public:
    explicit KeyboardFocusRing(QWidget& control);

    bool isShown() const;
    // Strokes `outline` (drawn inside the control's edges) in the accent colour, if shown.
    void paint(QPainter& painter, const QPainterPath& outline) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget& control_;
    bool fromKeyboard_ = false;
};

} // namespace qm
