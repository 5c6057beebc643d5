#pragma once

#include "app/Modules/FileShelf/ShelfFloatingWindow.hpp"

#include <QPointer>

namespace qm {

class FileShelfDropContainerView;
class FileShelfPanelController;

// The shelf's panel: the drop target over its whole glass, the tray on it. Escape closes
// the shelf and Space previews the selected item, whatever modifiers are held.
class FileShelfWindow final : public ShelfFloatingWindow {
    Q_OBJECT
public:
    static constexpr double cornerRadius = 16;

    FileShelfWindow(FileShelfPanelController& controller, bool compositing);

    FileShelfDropContainerView* dropContainer() const { return dropContainer_; }
    // Puts the tray into the drop target; the window takes it.
    void setContent(QWidget* content);
    QWidget* content() const { return content_; }

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    QPointer<FileShelfPanelController> controller_;
    FileShelfDropContainerView* dropContainer_;
    QWidget* content_ = nullptr;
};

} // namespace qm
