/*
 * Builds a module's runtime from its ID. makeModuleRuntime looks the ID up in a constant table of
 * function pointers and calls the one found with the caller's context.
 */
#include "app/Modules/ModuleFactories.hpp"

#include "app/Modules/AltTab/AltTabModuleRuntime.hpp"
#include "app/Modules/Clipboard/ClipboardModuleRuntime.hpp"
#include "app/Modules/FileShelf/FileShelfModuleRuntime.hpp"
#include "app/Modules/KeepAwake/KeepAwakeModuleRuntime.hpp"
#include "app/Modules/MenuBarManager/MenuBarManagerModuleRuntime.hpp"
#include "app/Modules/MicroUtilities/MicroUtilitiesModuleRuntime.hpp"
#include "app/Modules/QuickLink/QuickLinkModuleRuntime.hpp"
#include "app/Modules/QuickNotes/QuickNotesModuleRuntime.hpp"
#include "app/Modules/ScreenRecorder/ScreenRecorderModuleRuntime.hpp"
#include "app/Modules/Screenshot/ScreenshotModuleRuntime.hpp"
#include "app/Modules/Snippets/SnippetsModuleRuntime.hpp"
#include "app/Modules/Tessel/TesselModuleRuntime.hpp"
#include "app/Modules/Workspaces/WorkspacesModuleRuntime.hpp"

#include <functional>
#include <map>

namespace qm {

namespace {

// Gives the runtimes' constructors one common signature, since a constructor's address cannot be
// taken. `Runtime` must be constructible from a ModuleContext& and derive from
// ModuleRuntimeProtocol.
template <typename Runtime> std::unique_ptr<ModuleRuntimeProtocol> make(ModuleContext& context)
{
    return std::make_unique<Runtime>(context);
}

using Factory = std::unique_ptr<ModuleRuntimeProtocol> (*)(ModuleContext&);

// One line per module with a runtime of its own.
const std::map<ModuleID, Factory>& factories()
{
    // Filled on the first call and shared by later ones. An ID listed twice would not be reported:
    // std::map keeps the first entry and drops the second.
    static const std::map<ModuleID, Factory> table = {
        {ModuleID::tessel, &make<TesselModuleRuntime>},
        {ModuleID::quicklink, &make<QuickLinkModuleRuntime>},
        {ModuleID::clipboard, &make<ClipboardModuleRuntime>},
        {ModuleID::quicknotes, &make<QuickNotesModuleRuntime>},
        {ModuleID::snippets, &make<SnippetsModuleRuntime>},
        {ModuleID::workspaces, &make<WorkspacesModuleRuntime>},
        {ModuleID::alttab, &make<AltTabModuleRuntime>},
        {ModuleID::recorder, &make<ScreenRecorderModuleRuntime>},
        {ModuleID::fileshelf, &make<FileShelfModuleRuntime>},
        {ModuleID::keepawake, &make<KeepAwakeModuleRuntime>},
        {ModuleID::menubar, &make<MenuBarManagerModuleRuntime>},
        {ModuleID::screenshot, &make<ScreenshotModuleRuntime>},
        {ModuleID::utilities, &make<MicroUtilitiesModuleRuntime>},
    };
    return table;
}

} // namespace

std::unique_ptr<ModuleRuntimeProtocol> makeModuleRuntime(ModuleID id, ModuleContext& context)
{
    const auto it = factories().find(id);
    // An ID without an entry is an ordinary case and gives nullptr. Otherwise each call makes a
    // new runtime, which the caller owns; nothing is cached here.
    return it == factories().end() ? nullptr : it->second(context);
}

} // namespace qm
