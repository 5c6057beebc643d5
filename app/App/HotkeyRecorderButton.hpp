#pragma once

#include <QAbstractButton>

namespace qm {


// The recorder's button: the shortcut text (or a recording dot and "Press shortcut…")
// on a small rounded plate.
class HotkeyRecorderButton final : public QAbstractButton {
    Q_OBJECT
public:
    explicit HotkeyRecorderButton(QWidget* parent = nullptr);

    void setRecording(bool recording);
    bool isRecording() const { return recording_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QRectF plateRect() const;

    bool recording_ = false;
};

} // namespace qm
