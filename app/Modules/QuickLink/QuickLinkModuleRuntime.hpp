#pragma once

#include "app/App/StubModuleRuntime.hpp"
#include "core/Storage/QuickLinkItem.hpp"

#include <QList>
#include <optional>

namespace qm {

// The quick-link module. Its shortcut opens the command palette; its stored links are
// the palette's first rows and the control centre's quick-link card. Main thread only.
class QuickLinkModuleRuntime : public StubModuleRuntime {
    Q_OBJECT

public:
    explicit QuickLinkModuleRuntime(ModuleContext& context);

    // Every stored quick link, in stored order.
    const QList<QuickLinkItem>& pinnedQuickLinks() const { return pinnedQuickLinks_; }
    // Opens the link's target; a target that cannot be resolved or no longer exists
    // opens nothing.
    void launchQuickLink(const QuickLinkItem& item, const std::optional<QString>& query = std::nullopt);

    QString hotkeyID() const override;
    // "Auto" and other unreadable texts give the palette its default ⌥Space.
    std::optional<HotkeyDescriptor> hotkeyForUnreadableText() const override;
    // Toggles the command palette.
    void triggerPrimaryAction() override;
    void reloadConfiguration() override;
    // The palette is this module's own surface: no row of its own opens it.
    QList<CommandPaletteItem> commandPaletteItems(const QString& query) override;
    // The stored links; search templates only while nothing is typed.
    QList<CommandPaletteItem> commandPaletteLeadingItems(const QString& query) override;
    std::unique_ptr<QWidget> makeControlCenterSection(ControlCenterSlot slot) override;

    // One palette row of a stored link.
    static CommandPaletteItem paletteRow(const QuickLinkItem& item, QuickLinkModuleRuntime* runtime);
    // A search template, or a target that takes a query: hidden once a query is typed.
    static bool isQueryTemplate(const QuickLinkItem& item);

signals:
    void pinnedQuickLinksChanged();

private:
    void setPinnedQuickLinks(QList<QuickLinkItem> items);

    QList<QuickLinkItem> pinnedQuickLinks_;
};

} // namespace qm
