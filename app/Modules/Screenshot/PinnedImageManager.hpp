#pragma once

#include <QImage>
#include <QObject>
#include <QPointF>
#include <QSizeF>
#include <QUuid>
#include <map>
#include <memory>
#include <optional>

namespace qm {

class ModuleContext;
class PinnedImagePanel;
class VisionOCRService;

// The module's open pins. Main thread only.
class PinnedImageManager final : public QObject {
    Q_OBJECT
public:
    // Both outlive the manager.
    PinnedImageManager(ModuleContext& context, VisionOCRService& ocr, QObject* parent = nullptr);
    ~PinnedImageManager() override;

    // Floats `image` (shown at `pointSize`) above the other windows without taking the
    // focus, its bottom-left corner at `bottomLeft` (Qt coordinates), else centred on the
    // screen under the pointer.
    QUuid pin(const QImage& image, QSizeF pointSize, std::optional<QPointF> bottomLeft = std::nullopt);
    int activeCount() const { return static_cast<int>(panels_.size()); }
    PinnedImagePanel* panel(const QUuid& id) const;
    QList<PinnedImagePanel*> panels() const;
    // Empties the list first, then closes every pin.
    void closeAll();

signals:
    void activeCountChanged(int count);

private:
    struct LaterDeleter {
        void operator()(PinnedImagePanel* panel) const;
    };
    using PanelPointer = std::unique_ptr<PinnedImagePanel, LaterDeleter>;
    void remove(const QUuid& id);

    ModuleContext& context_;
    VisionOCRService& ocr_;
    std::map<QUuid, PanelPointer> panels_;
};

} // namespace qm
