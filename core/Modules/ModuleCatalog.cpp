/*
 * Holds the fixed list of modules with their category, icon name, shortcut text and tile, and
 * answers queries on it. Both lookups read the one list that allDescriptors builds: descriptor
 * indexes it by enum value, and descriptors filters it by category.
 */
#include "core/Modules/ModuleCatalog.hpp"

namespace qm::ModuleCatalog {

const std::vector<ModuleDescriptor>& allDescriptors()
{
    using C = ModuleCategory;
    using M = ModuleID;
    // Built on the first call, which C++ makes thread-safe, and const from then on, so references
    // into it stay valid. Rows must follow the enum: one out of place makes descriptor return
    // another module's entry. Within each tile kind the second value has no gap or repeat, 0 to 5
    // for action and 0 to 3 for quick; three modules pass no tile.
    static const std::vector<ModuleDescriptor> all = {
        ModuleDescriptor::make(M::tessel, C::windowAndWorkspace, QStringLiteral("rectangle.split.3x3"),
                               QStringLiteral("⌃⌥G"), {ModuleTile::Kind::action, 0, {}}),
        ModuleDescriptor::make(M::quicklink, C::windowAndWorkspace, QStringLiteral("command"),
                               QStringLiteral("⌥Space")),
        ModuleDescriptor::make(M::clipboard, C::inputAndHistory, QStringLiteral("doc.on.clipboard"),
                               QStringLiteral("⇧⌘V")),
        ModuleDescriptor::make(M::snippets, C::inputAndHistory, QStringLiteral("text.badge.checkmark"),
                               QStringLiteral("Auto")),
        ModuleDescriptor::make(M::screenshot, C::screenAndCapture, QStringLiteral("camera.viewfinder"),
                               QStringLiteral("⇧⌘2"), {ModuleTile::Kind::action, 3, {}}),
        ModuleDescriptor::make(M::fileshelf, C::desktopEfficiency, QStringLiteral("tray.and.arrow.down"),
                               QStringLiteral("⌃⌥S"), {ModuleTile::Kind::quick, 2, {}}),
        ModuleDescriptor::make(M::workspaces, C::windowAndWorkspace, QStringLiteral("square.stack.3d.up"),
                               QStringLiteral("⌃⌥W"), {ModuleTile::Kind::action, 1, {}}),
        ModuleDescriptor::make(M::menubar, C::desktopEfficiency, QStringLiteral("menubar.rectangle"),
                               QStringLiteral("⌃⌥M"), {ModuleTile::Kind::quick, 1, {}}),
        ModuleDescriptor::make(M::alttab, C::windowAndWorkspace, QStringLiteral("macwindow.on.rectangle"),
                               QStringLiteral("⌥Tab"), {ModuleTile::Kind::action, 2, {}}),
        ModuleDescriptor::make(M::keepawake, C::desktopEfficiency, QStringLiteral("cup.and.saucer"),
                               QStringLiteral("⌃⌥K"),
                               {ModuleTile::Kind::quick, 0, QStringLiteral("cup.and.saucer.fill")}),
        ModuleDescriptor::make(M::quicknotes, C::inputAndHistory, QStringLiteral("note.text"), QStringLiteral("⌃⌥N"),
                               {ModuleTile::Kind::quick, 3, {}}),
        ModuleDescriptor::make(M::utilities, C::desktopEfficiency, QStringLiteral("eyedropper.halffull"),
                               QStringLiteral("⌃⌥U"), {ModuleTile::Kind::action, 5, {}}),
        ModuleDescriptor::make(M::recorder, C::screenAndCapture, QStringLiteral("record.circle"), QStringLiteral("⌃⌥R"),
                               {ModuleTile::Kind::action, 4, {}, true}),
    };
    return all;
}

// The index is not checked, so `id` must be an enumerator that has a row in the list.
const ModuleDescriptor& descriptor(ModuleID id)
{
    // The catalogue is in identifier order, so the enum value is the index.
    return allDescriptors()[static_cast<size_t>(id)];
}

// Returns copies in catalogue order, so the caller may change or keep them. For screenAndCapture
// that is screenshot, then recorder; a category without modules gives an empty vector.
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
