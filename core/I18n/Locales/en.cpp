// English texts.
#include "core/I18n/QuillmoorLocales.hpp"

namespace qm::QuillmoorLocales {
namespace {

// Supplies the English interface texts as constant pairs of key and text, in a main table and a
// one-row table, each with a function that gives it out. Keys are dotted names grouped by the part
// of the program they serve, and many texts are templates with named places in braces for values
// filled in later. The tables are complete at compile time and never change, so the functions can
// be called at any moment and from several threads without locking.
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
    // Shell: settings, backup, launch at login, links.
    {u"ui.settings.importing_backup", u"Importing the backup…"},
    {u"ui.settings.change_kept_until_quit", u"{problem} The change holds until Quillmoor quits."},
    {u"ui.settings.autostart_not_created", u"The autostart entry could not be created."},
    {u"ui.settings.autostart_not_removed", u"The autostart entry could not be removed."},
    {u"ui.settings.link_not_opened", u"Could not open {link}: {reason}"},
    // Shell: clipboard history database.
    {u"ui.clipboard_history.off", u"Clipboard history is off: its database cannot be opened"},
    {u"ui.clipboard_history.set_aside", u"Clipboard history was damaged; it is kept as {file}"},
    // Shell: window titles.
    {u"ui.control_center.window_title", u"Quillmoor Control Center"},
    {u"ui.capture.window_title", u"Quillmoor Capture"},
    // Shell: shortcut recorder.
    {u"ui.hotkey_recorder.prompt", u"Press shortcut…"},
    {u"ui.hotkey_recorder.accessible_name", u"Shortcut {shortcut}"},
    // Shell: region and window selector.
    {u"ui.capture.region_hint", u"Drag to select region · Esc to cancel"},
    {u"ui.capture.too_small", u"Drag a larger region (at least 8×8 pt) or press Esc to cancel"},
    {u"ui.capture.hover_window", u"Hover a window"},
    {u"ui.capture.window_hint", u"{window} · Click to capture · Esc to cancel"},
    {u"ui.capture.dimensions", u"{width} × {height} px"},
    {u"ui.capture.mode_region", u"Region"},
    {u"ui.capture.mode_window", u"Window (Tab)"},
    // Shell: text fields at their limit.
    {u"ui.text_limit.cut.one", u"Only {limit} character fits here; the rest was left out."},
    {u"ui.text_limit.cut.other", u"Only {limit} characters fit here; the rest was left out."},
    // Menu bar tidy.
    {u"module.menubar.state.collapsed", u"Collapsed"},
    {u"module.menubar.state.expanded", u"Expanded"},
    // Quick notes.
    {u"module.quicknotes.filled_pages", u"{count}/7 notes"},
    // Command palette links.
    {u"module.quicklink.search_for", u"Search {link} for \"{query}\""},
    // Workspaces.
    {u"module.workspaces.count.apps.one", u"{count} app"},
    {u"module.workspaces.count.apps.other", u"{count} apps"},
    {u"module.workspaces.count.urls.one", u"{count} URL"},
    {u"module.workspaces.count.urls.other", u"{count} URLs"},
    {u"module.workspaces.count.files.one", u"{count} file"},
    {u"module.workspaces.count.files.other", u"{count} files"},
    {u"module.workspaces.count.layouts.one", u"{count} layout"},
    {u"module.workspaces.count.layouts.other", u"{count} layouts"},
    {u"Finder", u"Show in Folder"},
};

// The word "Thirteen" counts the modules that have a title and subtitle in kEnTexts, from
// module.tessel to module.recorder, and has to be changed by hand along with them. The key does
// not occur in kEnTexts, so the text has a single source. Taking out the last row would stop the
// file from compiling, because an array of unknown size needs at least one element.
constexpr TextEntry kEnChannelTexts[] = {
    {u"ui.onboarding.subtitle", u"Thirteen focused utilities unified in one calm Linux workspace."},
};

} // namespace

// Hands out kEnTexts, which has internal linkage and cannot be named from another file. Since the
// table is constant-initialised, the call also works while other static objects are still being
// set up.
TextEntries en() { return kEnTexts; }
// Covers just the onboarding subtitle; a search of en() alone finds the welcome title and the
// buttons but not this line.
TextEntries enChannel() { return kEnChannelTexts; }

} // namespace qm::QuillmoorLocales
