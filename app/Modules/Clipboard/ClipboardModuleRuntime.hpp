#pragma once

#include "app/App/StubModuleRuntime.hpp"
#include "core/Storage/ClipboardItem.hpp"

#include <QList>

namespace qm {

class ClipboardSearch;
class LocalizationManager;

// The clipboard-history module: the three most recent history items the control centre
// shows, the palette's history rows, and putting an item back on the clipboard.
// Main thread only.
class ClipboardModuleRuntime : public StubModuleRuntime {
    Q_OBJECT

public:
    static constexpr int recentLimit = 3;

    explicit ClipboardModuleRuntime(ModuleContext& context);
    ~ClipboardModuleRuntime() override;

    // Pinned first, then newest first; empty without a history database.
    const QList<ClipboardItem>& recentItems() const { return recentItems_; }
    // Puts the item back on the clipboard. An item with nothing to write (its image
    // file gone, no text) leaves the clipboard as it is and says why.
    void pasteItem(const ClipboardItem& item);

    void reloadConfiguration() override;
    CommandPaletteSearch* commandPaletteSearch() override;
    std::unique_ptr<QWidget> makeControlCenterSection(ControlCenterSlot slot) override;

    // One palette row of a history item; its action pastes it.
    static CommandPaletteItem paletteRow(const ClipboardItem& item, const LocalizationManager& texts,
                                         ClipboardModuleRuntime* runtime);
    // The text, else the colour, else the first file's name, else "Clipboard Item"; line
    // feeds become spaces.
    static QString paletteTitle(const ClipboardItem& item);

signals:
    void recentItemsChanged();

private:
    void setRecentItems(QList<ClipboardItem> items);

    QList<ClipboardItem> recentItems_;
    ClipboardSearch* search_;
};

} // namespace qm
