#pragma once

#include <QWidget>
#include <functional>

class QLabel;

namespace qm {

class PlainSymbolButton;
class QuietButton;
class QuietLabel;
class RecordingDot;

// The capsule's row: a pulsing dot, the elapsed time, pause/resume, Stop and discard.
// Dragging its background moves the pill.
class RecordingPillView final : public QWidget {
    Q_OBJECT
public:
    RecordingPillView(bool isRTL, QWidget* parent = nullptr);

    void setElapsedText(const QString& text);
    void setPaused(bool paused);

    std::function<void()> onTogglePause;
    std::function<void()> onStop;
    std::function<void()> onDiscard;

    QString elapsedText() const;
    PlainSymbolButton* pauseButton() const { return pause_; }
    QuietButton* stopButton() const { return stop_; }
    PlainSymbolButton* discardButton() const { return discard_; }
    bool showsPaused() const { return paused_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    RecordingDot* dot_;
    QuietLabel* elapsed_;
    PlainSymbolButton* pause_;
    QuietButton* stop_;
    PlainSymbolButton* discard_;
    bool paused_ = false;
    QPoint dragOffset_;
};

} // namespace qm
