#pragma once

#include "core/Engines/Rect.hpp"
#include "core/Engines/TesselGridSelection.hpp"

#include <QObject>
#include <QPointer>
#include <QRect>
#include <QString>
#include <cstdint>
#include <memory>
#include <optional>

class QLabel;
class QPropertyAnimation;
class QWidget;

namespace qm {

class PanelWindowing;
class Screens;
class TesselPreviewWindow;

// The translucent rectangle that shows on the real screen where the target window will
// land, with its size in a badge. It never takes a click or the keyboard (input passes
// through to what lies under it) and never moves anything. Main thread only.
class TesselPreviewWindowController final : public QObject {
    Q_OBJECT
public:
    static constexpr double minimumSide = 12; // frames this narrow or low hide the preview
    static constexpr int fadeInMs = 100;
    static constexpr int fadeOutMs = 90;

    // `screens` must outlive the controller; without `windowing` it assumes a compositor.
    explicit TesselPreviewWindowController(Screens& screens, PanelWindowing* windowing = nullptr,
                                           QObject* parent = nullptr);
    ~TesselPreviewWindowController() override;

    // `frame` in bottom-left coordinates. A label (a free range's size) wins over the
    // selection's spans in the badge.
    void showPreview(const Rect& frame, const std::optional<TesselGridSelection>& selection = std::nullopt,
                     const std::optional<QString>& label = std::nullopt);
    void hide();

    // Absent until the first show, then kept.
    QWidget* window() const;
    // On screen and not fading out.
    bool isShown() const;
    QString badgeText() const;
    // The rectangle shown (or last shown), in X11 coordinates.
    const QRect& previewFrame() const { return previewFrame_; }
    std::uint64_t fadeGeneration() const { return fadeGeneration_; }

private:
    void ensureWindow();
    void place(const Rect& frame);
    void finishHide(std::uint64_t generation);

    Screens& screens_;
    QPointer<PanelWindowing> windowing_;
    std::unique_ptr<TesselPreviewWindow> window_;
    QPointer<QPropertyAnimation> fade_;
    QRect previewFrame_;
    std::uint64_t fadeGeneration_ = 0;
    bool fadingOut_ = false;
};

} // namespace qm
