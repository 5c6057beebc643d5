#pragma once

#include "app/UI/DesignSystem/PlainSymbolButton.hpp"

#include <QAbstractButton>
#include <QWidget>
#include <functional>

namespace qm {

class LocalizationManager;
class QuietLabel;
class RecordingDot;

// Pause and resume: the symbol on a faint circle.
class PauseCircleButton final : public PlainSymbolButton {
    Q_OBJECT
public:
    static constexpr int side = 26;
    explicit PauseCircleButton(QWidget* parent = nullptr);
    QSize sizeHint() const override { return {side, side}; }

protected:
    void paintEvent(QPaintEvent* event) override;
};

// "Stop" after its symbol, white on an accent capsule.
class StopCapsuleButton final : public QAbstractButton {
    Q_OBJECT
public:
    static constexpr int horizontalPadding = 10;
    static constexpr int verticalPadding = 5;
    static constexpr int spacing = 4;
    explicit StopCapsuleButton(const QString& title, QWidget* parent = nullptr);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
};

// The capsule's row: a pulsing dot, the elapsed time, pause/resume, Stop and discard.
// Dragging its background moves the pill.
class RecordingPillView final : public QWidget {
    Q_OBJECT
public:
    // `texts` outlives the pill.
    explicit RecordingPillView(const LocalizationManager& texts, QWidget* parent = nullptr);

    void setElapsedText(const QString& text);
    void setPaused(bool paused);

    std::function<void()> onTogglePause;
    std::function<void()> onStop;
    std::function<void()> onDiscard;

    QString elapsedText() const;
    PauseCircleButton* pauseButton() const { return pause_; }
    StopCapsuleButton* stopButton() const { return stop_; }
    // The 14-point slot of the dot; its pulsing ring is drawn by the pill around it.
    QWidget* dot() const;
    PlainSymbolButton* discardButton() const { return discard_; }
    bool showsPaused() const { return paused_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    const LocalizationManager& texts_;
    RecordingDot* dot_;
    QuietLabel* elapsed_;
    PauseCircleButton* pause_;
    StopCapsuleButton* stop_;
    PlainSymbolButton* discard_;
    bool paused_ = false;
    QPoint dragOffset_;
};

} // namespace qm
