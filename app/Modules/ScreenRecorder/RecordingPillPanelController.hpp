#pragma once

#include "app/Modules/ScreenRecorder/RecordingPillView.hpp"

#include <QObject>
#include <QPointer>
#include <QSizeF>
#include <QTimer>
#include <functional>
#include <memory>

namespace qm {

class LocalizationManager;

class FloatingPanelController;
class PanelWindowing;
class Screens;

// The floating capsule shown while a recording runs: keep-above, never focused, not
// closed by Escape or a click elsewhere, draggable. It reads the elapsed time four times a
// second from the runtime's callback. A new panel on every show. Main thread only.
class RecordingPillPanelController final : public QObject {
    Q_OBJECT
public:
    static constexpr QSizeF size{248, 42};
    static constexpr int refreshMs = 250;
    static constexpr double topMargin = 20;

    RecordingPillPanelController(Screens& screens, PanelWindowing& windowing, QObject* parent = nullptr);
    ~RecordingPillPanelController() override;

    // `onTogglePause` flips the pause and returns the new state.
    // The pill speaks, and is laid out in, the language of `texts`, which outlives it.
    void show(const LocalizationManager& texts, std::function<double()> elapsedProvider,
              std::function<bool()> onTogglePause, std::function<void()> onStop, std::function<void()> onDiscard);
    void dismiss();
    bool isVisible() const;

    double elapsedSeconds() const { return elapsedSeconds_; }
    bool isPaused() const { return isPaused_; }
    QString currentFormattedElapsed() const;
    RecordingPillView* view() const { return view_; }
    FloatingPanelController* panelController() const { return panelController_.get(); }
    // The top-left corner: centred on the visible frame, 20 below its top.
    static QPointF origin(const QRectF& visibleFrame);

signals:
    void elapsedChanged();

private:
    void tick();
    void togglePause();

    Screens& screens_;
    PanelWindowing& windowing_;
    std::unique_ptr<FloatingPanelController> panelController_;
    QPointer<RecordingPillView> view_;
    QTimer timer_;
    std::function<double()> elapsedProvider_;
    std::function<bool()> onTogglePause_;
    std::function<void()> onStop_;
    std::function<void()> onDiscard_;
    double elapsedSeconds_ = 0;
    bool isPaused_ = false;
};

} // namespace qm
