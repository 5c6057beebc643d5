// English texts.
#include "core/I18n/QuillmoorLocales.hpp"

namespace qm::QuillmoorLocales {
namespace {

constexpr TextEntry kEnTexts[] = {
    {u"app.name", u"Quillmoor"},
    {u"app.tagline", u"Divuz Luxury Linux Efficiency Suite"},
    {u"category.windowAndWorkspace.title", u"Window & Workspace"},
    {u"category.inputAndHistory.title", u"Input & History"},
    {u"category.screenAndCapture.title", u"Screen & Capture"},
    {u"category.desktopEfficiency.title", u"Desktop Efficiency"},
    {u"module.tessel.title", u"Tessel Grid"},
    {u"module.tessel.subtitle", u"Drag or press hotkeys to snap windows onto a precision grid"},
    {u"module.quicklink.title", u"Command Palette"},
    {u"module.quicklink.subtitle", u"Instant launcher for links, apps, files, math, currency & timezones"},
    {u"module.clipboard.title", u"Clipboard History"},
    {u"module.clipboard.subtitle", u"Searchable history for text, images, files, and colors with pinning"},
    {u"module.snippets.title", u"Text Snippets"},
    {u"module.snippets.subtitle", u"Type short triggers to expand dynamic templates anywhere"},
    {u"module.screenshot.title", u"Quick Capture"},
    {u"module.screenshot.subtitle", u"Precision region capture with instant annotation and copy"},
    {u"module.fileshelf.title", u"File Shelf"},
    {u"module.fileshelf.subtitle", u"Temporary floating drop-zone for dragging files across desktops"},
    {u"module.workspaces.title", u"Workspaces"},
    {u"module.workspaces.subtitle", u"Launch curated groups of apps, URLs, files, and layouts in one click"},
    {u"module.menubar.title", u"Menu Bar Tidy"},
    {u"module.menubar.subtitle", u"Hide and reveal menu bar status icons cleanly"},
    {u"module.alttab.title", u"Window Switcher"},
    {u"module.alttab.subtitle", u"Visual Alt-Tab window switcher with live thumbnails"},
    {u"module.keepawake.title", u"Keep Awake"},
    {u"module.keepawake.subtitle", u"Prevent display and system sleep on demand or on a timer"},
    {u"module.quicknotes.title", u"Quick Notes"},
    {u"module.quicknotes.subtitle", u"7 color-coded floating scratchpads plus menu bar One Thing"},
    {u"module.utilities.title", u"Desktop Utilities"},
    {u"module.utilities.subtitle", u"Color picker, screen ruler, and quick system helpers"},
    {u"module.recorder.title", u"Screen Recorder"},
    {u"module.recorder.subtitle", u"Smooth region or display recording to MP4 or GIF"},
    {u"ui.control_center.title", u"Control Center"},
    {u"ui.control_center.active_modules", u"Active Modules"},
    {u"ui.control_center.enable_all", u"Enable All"},
    {u"ui.control_center.open_palette", u"Open Command Palette"},
    {u"ui.control_center.settings", u"Settings"},
    {u"ui.control_center.quit", u"Quit Quillmoor"},
    {u"ui.command_palette.placeholder", u"Search commands, links, clipboard, math, currency, or time..."},
    {u"ui.command_palette.empty", u"Type a command, calculation, or keyword"},
    {u"ui.command_palette.no_results", u"No matching commands"},
    {u"ui.command_palette.hint_enter", u"Run"},
    {u"ui.command_palette.hint_esc", u"Close"},
    {u"ui.settings.title", u"Settings"},
    {u"ui.settings.general", u"General"},
    {u"ui.settings.overview", u"Overview"},
    {u"ui.settings.shortcut_not_registered", u"{shortcut} is not active: the desktop did not accept it"},
    {u"ui.settings.modules", u"Modules"},
    {u"ui.settings.shortcuts", u"Shortcuts"},
    {u"ui.settings.language", u"Language"},
    {u"ui.settings.launch_at_login", u"Launch at Login"},
    {u"ui.settings.grid_size", u"Tessel Grid Dimensions"},
    {u"ui.onboarding.welcome", u"Welcome to Quillmoor"},
    {u"ui.onboarding.get_started", u"Get Started"},
    {u"ui.onboarding.continue", u"Continue"},
    {u"ui.permissions.title", u"Permissions"},
    {u"ui.permissions.accessibility", u"Window & Input Control"},
    {u"ui.permissions.accessibility_desc",
     u"Required for Tessel window resizing, snippets, and global hotkeys (needs X11 with XTest and an EWMH window "
     u"manager)"},
    {u"ui.permissions.screen_recording", u"Screen Recording"},
    {u"ui.permissions.screen_recording_desc", u"Required for Quick Capture, Screen Recorder, and Window Thumbnails"},
    {u"ui.permissions.grant", u"Show Requirements"},
    {u"ui.permissions.granted", u"Granted"},
    {u"ui.backup.title", u"Portable Backup"},
    {u"ui.backup.export", u"Export Backup (.quillmoor-backup.json)"},
    {u"ui.backup.import", u"Import Backup"},
    {u"ui.backup.export_success", u"Backup saved successfully"},
    {u"ui.backup.import_success", u"Backup restored successfully"},
    {u"ui.storage.no_room",
     u"{file} has no room for this: it holds at most {size}. Shorten it or remove something first."},
    {u"ui.hud.copied_to_clipboard", u"Copied to Clipboard"},
    {u"ui.settings.shortcut_in_use", u"{shortcut} is not active: {module} uses it"},
    {u"ui.settings.shortcut_refused_advice",
     u"Another program holds it, often the window manager. Free it there (the README shows how for common ones), then "
     u"turn the module off and on again, or record another shortcut."},
    {u"ui.hotkey.conflict_toast", u"{module} shortcut conflict: {shortcut}"},
    {u"ui.hotkey.conflicts_toast", u"Shortcut conflicts: {list}"},
    {u"ui.permissions.available", u"{permission} is available on this desktop."},
    {u"ui.permissions.problem.wayland",
     u"This is a Wayland session. Quillmoor needs an X11 session to reach other applications' windows, keys and the "
     u"screen; choose an X11 (Xorg) session when you log in."},
    {u"ui.permissions.problem.no_display", u"No X11 display is available. Quillmoor needs an X11 session."},
    {u"ui.permissions.problem.xwayland",
     u"Quillmoor runs under XWayland in a Wayland session, where it cannot reach native Wayland applications or the "
     u"whole screen; choose an X11 (Xorg) session when you log in."},
    {u"ui.permissions.problem.no_xtest",
     u"The X server lacks the XTEST extension, which Quillmoor needs to paste and type for you."},
    {u"ui.permissions.problem.no_window_manager",
     u"No EWMH window manager is running, so other applications' windows cannot be listed, moved or activated."},
    {u"ui.permissions.problem.screen_unreadable", u"The X server does not let Quillmoor read the screen."},
    {u"Finder", u"Show in Folder"},
};

constexpr TextEntry kEnChannelTexts[] = {
    {u"ui.onboarding.subtitle", u"Thirteen focused utilities unified in one calm Linux workspace."},
};

} // namespace

TextEntries en() { return kEnTexts; }
TextEntries enChannel() { return kEnChannelTexts; }

} // namespace qm::QuillmoorLocales
