#pragma once

#include <QObject>
#include <QPointer>
#include <QRectF>
#include <functional>

class QWidget;

namespace qm {

// The ring a control shows while the keyboard's focus is on it: from the moment Tab or
// Shift+Tab brings the focus there (a click leaves none) until the focus goes. It runs
// around the control's outline a gap away from it, in the accent colour, drawn over what
// surrounds the control: seen on a control of any colour, one filled with the accent too.
// Made for one control, whose focus it watches.
class KeyboardFocusRing final : public QObject {
    Q_OBJECT
public:
    // The control's edge, in its own coordinates: a rectangle with rounded corners.
    struct Outline {
        QRectF rect;
        qreal radius = 0;
    };
    // Between the control's edge and the ring, and the ring's own width.
    static constexpr qreal gap = 1.5;
    static constexpr qreal thickness = 2.5;

    KeyboardFocusRing(QWidget& control, std::function<Outline()> outline);
    ~KeyboardFocusRing() override;

    bool isShown() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    class Ring;

    void show();
    void hide();

    QWidget& control_;
    std::function<Outline()> outline_;
    QPointer<Ring> ring_;
};

} // namespace qm
