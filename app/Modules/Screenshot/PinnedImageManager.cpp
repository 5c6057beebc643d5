/*
 * Keeps the open pins in a map by id and owns their panels. A pin asks to be closed through the
 * callback given to it, which leads to remove(); taking it out of the map hides it at once and
 * deletes it later. Listeners are told the new count after each change to the map.
 */
#include "app/Modules/Screenshot/PinnedImageManager.hpp"

#include "app/App/ModuleContext.hpp"
#include "app/Modules/Screenshot/PinnedImagePanel.hpp"
#include "platform/FreedMemory.hpp"
#include "platform/PanelWindowing.hpp"

#include <QPointer>

namespace qm {

void PinnedImageManager::LaterDeleter::operator()(PinnedImagePanel* panel) const
{
    // A pin closes itself from its own key and menu handlers.
    panel->hide();
    // Deletion waits for the event loop, so the handler that asked for it can still return into a
    // live panel.
    panel->deleteLater();
    FreedMemory::returnSoon();
}

PinnedImageManager::PinnedImageManager(ModuleContext& context, VisionOCRService& ocr, QObject* parent)
    : QObject(parent), context_(context), ocr_(ocr)
{ }

PinnedImageManager::~PinnedImageManager() = default;

QUuid PinnedImageManager::pin(const QImage& image, QSizeF pointSize, std::optional<QPointF> bottomLeft)
{
    const QUuid id = QUuid::createUuid();
    // A hidden panel can outlive the manager until its delayed deletion; the guarded pointer makes
    // a late close do nothing.
    QPointer<PinnedImageManager> self(this);
    PanelPointer panel(new PinnedImagePanel(id, image, pointSize, bottomLeft, context_, ocr_, [self](QUuid closed) {
        if (self) {
            self->remove(closed);
        }
    }));
    context_.platform().panelWindowing->showOnAllDesktops(panel.get());
    context_.platform().panelWindowing->keepOutOfTaskbar(panel.get());
    panel->show();
    panel->raise();
    panels_.emplace(id, std::move(panel));
    emit activeCountChanged(activeCount());
    return id;
}

PinnedImagePanel* PinnedImageManager::panel(const QUuid& id) const
{
    const auto it = panels_.find(id);
    return it == panels_.end() ? nullptr : it->second.get();
}

// In the order of the ids, not the order of opening.
QList<PinnedImagePanel*> PinnedImageManager::panels() const
{
    QList<PinnedImagePanel*> list;
    for (const auto& [id, panel] : panels_) {
        list.append(panel.get());
    }
    return list;
}

void PinnedImageManager::remove(const QUuid& id)
{
    // A second close of the same pin finds nothing and sends no signal.
    if (panels_.erase(id) > 0) {
        emit activeCountChanged(activeCount());
    }
}

void PinnedImageManager::closeAll()
{
    if (panels_.empty()) {
        return;
    }
    // Moved out first, so a listener that looks at the manager during the signal finds it already
    // empty.
    auto closing = std::move(panels_);
    panels_.clear();
    emit activeCountChanged(0);
    closing.clear();
}

} // namespace qm
