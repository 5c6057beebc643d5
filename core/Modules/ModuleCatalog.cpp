#include "core/Modules/ModuleCatalog.hpp"

namespace qm::ModuleCatalog {

const std::vector<ModuleDescriptor>& allDescriptors()
{
    using C = ModuleCategory;
    using M = ModuleID;
    static const std::vector<ModuleDescriptor> all = {
        ModuleDescriptor::make(M::tessel, C::windowAndWorkspace, QStringLiteral("rectangle.split.3x3"),
                               QStringLiteral("⌃⌥G")),
        ModuleDescriptor::make(M::quicklink, C::windowAndWorkspace, QStringLiteral("command"),
                               QStringLiteral("⌥Space")),
        ModuleDescriptor::make(M::clipboard, C::inputAndHistory, QStringLiteral("doc.on.clipboard"),
                               QStringLiteral("⇧⌘V")),
        ModuleDescriptor::make(M::snippets, C::inputAndHistory, QStringLiteral("text.badge.checkmark"),
                               QStringLiteral("Auto")),
        ModuleDescriptor::make(M::screenshot, C::screenAndCapture, QStringLiteral("camera.viewfinder"),
                               QStringLiteral("⇧⌘2")),
        ModuleDescriptor::make(M::fileshelf, C::desktopEfficiency, QStringLiteral("tray.and.arrow.down"),
                               QStringLiteral("⌃⌥S")),
        ModuleDescriptor::make(M::workspaces, C::windowAndWorkspace, QStringLiteral("square.stack.3d.up"),
                               QStringLiteral("⌃⌥W")),
        ModuleDescriptor::make(M::menubar, C::desktopEfficiency, QStringLiteral("menubar.rectangle"),
                               QStringLiteral("⌃⌥M")),
        ModuleDescriptor::make(M::alttab, C::windowAndWorkspace, QStringLiteral("macwindow.on.rectangle"),
                               QStringLiteral("⌥Tab")),
        ModuleDescriptor::make(M::keepawake, C::desktopEfficiency, QStringLiteral("cup.and.saucer"),
                               QStringLiteral("⌃⌥K")),
        ModuleDescriptor::make(M::quicknotes, C::inputAndHistory, QStringLiteral("note.text"), QStringLiteral("⌃⌥N")),
        ModuleDescriptor::make(M::utilities, C::desktopEfficiency, QStringLiteral("eyedropper.halffull"),
                               QStringLiteral("⌃⌥U")),
        ModuleDescriptor::make(M::recorder, C::screenAndCapture, QStringLiteral("record.circle"),
                               QStringLiteral("⌃⌥R")),
    };
    return all;
}

const ModuleDescriptor& descriptor(ModuleID id)
{
    // The catalogue is in identifier order, so the enum value is the index.
    return allDescriptors()[static_cast<size_t>(id)];
}

std::vector<ModuleDescriptor> descriptors(ModuleCategory category)
{
    std::vector<ModuleDescriptor> result;
    for (const auto& d : allDescriptors()) {
        if (d.category == category)
            result.push_back(d);
    }
    return result;
}

} // namespace qm::ModuleCatalog
