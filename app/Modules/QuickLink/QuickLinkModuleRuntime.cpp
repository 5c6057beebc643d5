#include "app/Modules/QuickLink/QuickLinkModuleRuntime.hpp"

#include "app/App/AppShellIDs.hpp"
#include "app/App/ModuleContext.hpp"
#include "app/Modules/QuickLink/QuickLinksSection.hpp"
#include "core/Engines/QuickLinkResolver.hpp"
#include "core/Storage/PortableStorage.hpp"
#include "platform/DesktopLauncher.hpp"
#include "platform/PlatformServices.hpp"

#include <QFileInfo>
#include <QPointer>

namespace qm {

QuickLinkModuleRuntime::QuickLinkModuleRuntime(ModuleContext& context)
    : StubModuleRuntime(ModuleID::quicklink, context), pinnedQuickLinks_(context.storage().loadQuickLinks())
{
    connect(&context, &ModuleContext::controlCenterRefreshRequested, this,
            &QuickLinkModuleRuntime::reloadConfiguration);
}

QString QuickLinkModuleRuntime::hotkeyID() const { return AppShellIDs::commandPaletteHotkey; }

std::optional<HotkeyDescriptor> QuickLinkModuleRuntime::hotkeyForUnreadableText() const
{
    return HotkeyDescriptor::defaultCommandPalette();
}

void QuickLinkModuleRuntime::triggerPrimaryAction() { context().toggleCommandPalette(); }

void QuickLinkModuleRuntime::reloadConfiguration() { setPinnedQuickLinks(context().storage().loadQuickLinks()); }

void QuickLinkModuleRuntime::setPinnedQuickLinks(QList<QuickLinkItem> items)
{
    if (pinnedQuickLinks_ == items)
        return;
    pinnedQuickLinks_ = std::move(items);
    emit pinnedQuickLinksChanged();
    emit commandPaletteItemsChanged();
}

void QuickLinkModuleRuntime::launchQuickLink(const QuickLinkItem& item, const std::optional<QString>& query)
{
    const auto resolved = context().quickLinkResolver().resolveRaw(item.target, query);
    if (!resolved)
        return;
    DesktopLauncher& launcher = *context().platform().launcher;
    // Failures are not reported here: the module's editor marks targets that are missing.
    switch (resolved->kind) {
    case ResolvedQuickLink::Kind::webURL:
    case ResolvedQuickLink::Kind::searchURL:
        (void)launcher.openURL(resolved->url);
        break;
    case ResolvedQuickLink::Kind::localFile:
        if (resolved->exists)
            (void)launcher.openFile(resolved->url.toLocalFile());
        break;
    case ResolvedQuickLink::Kind::appBundle:
        if (resolved->exists) {
            const QString id =
                resolved->desktopEntryId.isEmpty() ? resolved->url.toLocalFile() : resolved->desktopEntryId;
            (void)launcher.launchApplication(id);
        }
        break;
    }
}

bool QuickLinkModuleRuntime::isQueryTemplate(const QuickLinkItem& item)
{
    return item.isSearchTemplate || item.target.contains(QLatin1String("{query}"));
}

CommandPaletteItem QuickLinkModuleRuntime::paletteRow(const QuickLinkItem& item, QuickLinkModuleRuntime* runtime)
{
    QPointer<QuickLinkModuleRuntime> weak(runtime);
    CommandPaletteItem row;
    row.id = QStringLiteral("quicklink.") + item.id.toString(QUuid::WithoutBraces).toUpper();
    row.title = item.title;
    row.subtitle = item.target;
    row.sfSymbol = item.iconName;
    row.moduleID = ModuleID::quicklink;
    // A set shortcut, even an empty one, wins over the category.
    row.badge = item.hotkey.has_value() ? *item.hotkey : item.category;
    row.keywords = QStringList{item.category};
    row.action = [weak, item] {
        if (weak)
            weak->launchQuickLink(item, std::nullopt);
    };
    return row;
}

QList<CommandPaletteItem> QuickLinkModuleRuntime::commandPaletteItems(const QString&) { return {}; }

QList<CommandPaletteItem> QuickLinkModuleRuntime::commandPaletteLeadingItems(const QString& query)
{
    QList<CommandPaletteItem> rows;
    for (const QuickLinkItem& item : std::as_const(pinnedQuickLinks_))
        if (query.isEmpty() || !isQueryTemplate(item))
            rows.append(paletteRow(item, this));
    return rows;
}

std::unique_ptr<QWidget> QuickLinkModuleRuntime::makeControlCenterSection(ControlCenterSlot slot)
{
    if (slot != ControlCenterSlot::bottom)
        return nullptr;
    return std::make_unique<QuickLinksSection>(*this, context());
}

} // namespace qm
