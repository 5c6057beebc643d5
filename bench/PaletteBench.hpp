#pragma once

// The command palette as the program shows it, for the benches that time it.

#include "app/App/AppCoordinator.hpp"
#include "app/App/FloatingPanelController.hpp"
#include "app/App/QuillmoorAppDelegate.hpp"
#include "app/UI/CommandPaletteView.hpp"
#include "bench/DesktopBench.hpp"
#include "bench/PanelBench.hpp"

#include <memory>

namespace qm::bench {

// The palette panel as the program has it, over the coordinator.
struct Palette {
    FloatingPanelController panel;
    CommandPaletteView* view = nullptr;

    explicit Palette(AppCoordinator& coordinator)
        : panel(QuillmoorAppDelegate::commandPaletteConfiguration(), *coordinator.platform().screens,
                *coordinator.platform().panelWindowing)
    { }

    // What the palette's hot key does, until the palette is painted.
    void open(AppCoordinator& coordinator)
    {
        auto made = std::make_unique<CommandPaletteView>(coordinator, [this] { panel.dismiss(); });
        view = made.get();
        panel.setContent(std::move(made));
        panel.showCentered(QSizeF(QuillmoorAppDelegate::paletteWidth, QuillmoorAppDelegate::paletteHeight),
                           QuillmoorAppDelegate::paletteVerticalRatio);
        panel.panel()->repaint();
    }
    // A key, until the palette lists the rows of the query it makes and has painted them.
    void press(int key, const QString& text = {})
    {
        pressKey(view->queryField(), key, text);
        if (!runEventsUntil([&] { return !view->isMatching(); }, 30'000))
            qFatal("the palette's rows never came");
        panel.panel()->repaint();
    }
    // Escape, until the palette has faded out and its content is gone.
    void close()
    {
        pressKey(view->queryField(), Qt::Key_Escape);
        runEventsUntil([&] { return !panel.isVisible() && !panel.isDismissing(); }, 30'000);
    }
};

} // namespace qm::bench
