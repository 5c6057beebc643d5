#pragma once

#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QRectF>
#include <QSizeF>
#include <QStringList>
#include <QUuid>
#include <cstdint>
#include <memory>
#include <optional>

class QMimeData;
class QPropertyAnimation;

namespace qm {

class FileShelfPreviewWindow;
class FileShelfStore;
class FileShelfTrayView;
class FileShelfWindow;
class ModuleContext;

// Owns the file shelf's panel and its store: builds the panel on first use, places it
// near the pointer or at the right edge of the screen (only while it is hidden), fades it
// in and out, turns drops and the open dialog into staged items, and shows the staged
// files in the shelf's preview window. Main thread only.
class FileShelfPanelController final : public QObject {
    Q_OBJECT
public:
    static constexpr QSizeF panelSize{340, 380};
    static constexpr int fadeInMs = 160;
    static constexpr int fadeOutMs = 140;
    static constexpr double edgeInset = 16;
    static constexpr double rightEdgeInset = 28;
    // The pointer sits this share of the panel's height above its bottom edge.
    static constexpr double pointerHeightRatio = 0.55;

    // The context outlives the controller.
    explicit FileShelfPanelController(ModuleContext& context, QObject* parent = nullptr);
    ~FileShelfPanelController() override;

    FileShelfStore& store() const { return *store_; }

    // The panel is on screen and not fading out.
    bool isVisible() const;
    // Builds the panel, places it when hidden, fades it in from transparent and gives it
    // the keys; items whose files have gone drop out once a look beside the UI thread has
    // found them gone.
    void show(bool nearCursor);
    // Closes the preview and fades the panel out; a show meanwhile wins.
    void dismiss();
    void toggle();

    // Files first, else the first image, else the first text; false when nothing new
    // was staged (the drag source then hears the drop was refused).
    bool handleDroppedPasteboard(const QMimeData& data);
    // The open dialog for files and folders.
    void presentOpenFilePicker();

    // Updates an open preview to the staged files, or closes it when none are left.
    void refreshQuickLookIfVisible();
    // With an item: previews it (also when a preview is open). Without: previews the
    // selected item, or closes an open preview.
    void triggerQuickLook(const std::optional<QUuid>& itemID);
    // What the open preview pages through, in item order.
    const QStringList& previewPaths() const { return previewPaths_; }

    // Top-left corners in Qt coordinates for a panel of panelSize in `area`.
    static QPointF nearCursorOrigin(QPointF cursor, const QRectF& area);
    static QPointF rightEdgeOrigin(const QRectF& area);

    // --- parts, for tests
    FileShelfWindow* panel() const { return panel_.get(); }
    FileShelfTrayView* tray() const { return tray_; }
    FileShelfPreviewWindow* preview() const { return preview_.get(); }
    bool isPreviewVisible() const;
    QRectF frame() const { return frame_; }
    std::uint64_t generation() const { return generation_; }

signals:
    // isVisible() changed.
    void visibilityChanged(bool visible);

private:
    void ensurePanel();
    void ensurePreview();
    void place(QPointF origin);
    void setVisibleState(bool visible);
    void finishDismissal(std::uint64_t generation);
    void closePreview();
    void collectPreviewPaths();
    void clampToScreens();
    void reportUnusableFolder();
    QRectF currentArea() const;

    ModuleContext& context_;
    std::unique_ptr<FileShelfStore> store_;
    std::unique_ptr<FileShelfWindow> panel_;
    FileShelfTrayView* tray_ = nullptr; // owned by the panel
    std::unique_ptr<FileShelfPreviewWindow> preview_;
    QPointer<QPropertyAnimation> fade_;
    QStringList previewPaths_;
    QRectF frame_;
    std::uint64_t generation_ = 0;
    bool dismissing_ = false;
    bool visibleState_ = false;
};

} // namespace qm
