// German texts.
#include "core/I18n/QuillmoorLocales.hpp"

namespace qm::QuillmoorLocales {
namespace {

// Supplies the German interface texts as two constant tables of key and text, each given out by
// its own function at the end of the file. The larger table starts with names and general
// interface texts, then goes on in groups marked by comments, with the menu bar module taking the
// largest share of the later rows. Texts with variable parts are templates: whoever shows them has
// to put values in place of the names in braces. The tables are fixed at compile time, so the
// functions depend on no earlier call and share no changing state.
constexpr TextEntry kDeTexts[] = {
    {u"app.name", u"Quillmoor"},
    {u"app.tagline", u"Divuz Luxus-Effizienzsuite für Linux"},
    {u"category.windowAndWorkspace.title", u"Fenster & Arbeitsbereich"},
    {u"category.inputAndHistory.title", u"Eingabe & Verlauf"},
    {u"category.screenAndCapture.title", u"Bildschirm & Aufnahme"},
    {u"category.desktopEfficiency.title", u"Desktop-Effizienz"},
    {u"module.tessel.title", u"Tessel-Raster"},
    {u"module.tessel.subtitle", u"Fenster per Ziehen oder Tastenkürzel an einem präzisen Raster ausrichten"},
    {u"module.quicklink.title", u"Befehlspalette"},
    {u"module.quicklink.subtitle", u"Sofortstarter für Links, Apps, Dateien, Rechnungen, Währungen & Zeitzonen"},
    {u"module.clipboard.title", u"Zwischenablage-Verlauf"},
    {u"module.clipboard.subtitle", u"Durchsuchbarer Verlauf für Texte, Bilder, Dateien und Farben mit Anheften"},
    {u"module.snippets.title", u"Textbausteine"},
    {u"module.snippets.subtitle", u"Kurze Kürzel tippen und überall dynamische Vorlagen einfügen"},
    {u"module.screenshot.title", u"Schnellaufnahme"},
    {u"module.screenshot.subtitle", u"Präzise Bereichsaufnahme mit sofortiger Beschriftung und Kopie"},
    {u"module.fileshelf.title", u"Dateiablage"},
    {u"module.fileshelf.subtitle", u"Temporäre schwebende Ablagezone, um Dateien zwischen Arbeitsflächen zu ziehen"},
    {u"module.workspaces.title", u"Arbeitsbereiche"},
    {u"module.workspaces.subtitle", u"Ausgewählte Gruppen aus Apps, URLs, Dateien und Layouts mit einem Klick starten"},
    {u"module.menubar.title", u"Menüleiste aufräumen"},
    {u"module.menubar.subtitle", u"Statussymbole der Menüleiste sauber aus- und einblenden"},
    {u"module.alttab.title", u"Fensterwechsler"},
    {u"module.alttab.subtitle", u"Visueller Alt-Tab-Fensterwechsler mit Live-Vorschaubildern"},
    {u"module.keepawake.title", u"Wach bleiben"},
    {u"module.keepawake.subtitle", u"Bildschirm- und Systemruhezustand bei Bedarf oder per Timer verhindern"},
    {u"module.quicknotes.title", u"Schnellnotizen"},
    {u"module.quicknotes.subtitle", u"7 farbcodierte schwebende Notizblöcke plus One Thing in der Menüleiste"},
    {u"module.utilities.title", u"Desktop-Werkzeuge"},
    {u"module.utilities.subtitle", u"Farbpipette, Bildschirmlineal und schnelle Systemhelfer"},
    {u"module.recorder.title", u"Bildschirmrekorder"},
    {u"module.recorder.subtitle", u"Flüssige Aufnahme eines Bereichs oder Bildschirms als MP4 oder GIF"},
    {u"ui.control_center.title", u"Kontrollzentrum"},
    {u"ui.control_center.active_modules", u"Aktive Module"},
    {u"ui.control_center.enable_all", u"Alle aktivieren"},
    {u"ui.control_center.open_palette", u"Befehlspalette öffnen"},
    {u"ui.control_center.settings", u"Einstellungen"},
    {u"ui.control_center.quit", u"Quillmoor beenden"},
    {u"ui.command_palette.placeholder",
     u"Befehle, Links, Zwischenablage, Rechnungen, Währungen oder Uhrzeit suchen..."},
    {u"ui.command_palette.empty", u"Befehl, Rechnung oder Stichwort eingeben"},
    {u"ui.command_palette.no_results", u"Keine passenden Befehle"},
    {u"ui.command_palette.hint_enter", u"Ausführen"},
    {u"ui.command_palette.hint_esc", u"Schließen"},
    {u"ui.settings.title", u"Einstellungen"},
    {u"ui.settings.general", u"Allgemein"},
    {u"ui.settings.overview", u"Übersicht"},
    {u"ui.settings.shortcut_not_registered",
     u"{shortcut} ist nicht aktiv: Der Desktop hat das Kürzel nicht angenommen"},
    {u"ui.settings.modules", u"Module"},
    {u"ui.settings.shortcuts", u"Tastenkürzel"},
    {u"ui.settings.language", u"Sprache"},
    {u"ui.settings.launch_at_login", u"Bei Anmeldung starten"},
    {u"ui.settings.grid_size", u"Tessel-Rastergröße"},
    {u"ui.onboarding.welcome", u"Willkommen bei Quillmoor"},
    {u"ui.onboarding.get_started", u"Los geht's"},
    {u"ui.onboarding.continue", u"Weiter"},
    {u"ui.permissions.title", u"Berechtigungen"},
    {u"ui.permissions.accessibility", u"Fenster- & Eingabesteuerung"},
    {u"ui.permissions.accessibility_desc",
     u"Erforderlich für Fenstergrößen mit Tessel, Textbausteine und globale Tastenkürzel (benötigt X11 mit XTest und "
     u"einen EWMH-Fenstermanager)"},
    {u"ui.permissions.screen_recording", u"Bildschirmaufnahme"},
    {u"ui.permissions.screen_recording_desc",
     u"Erforderlich für Schnellaufnahme, Bildschirmrekorder und Fenster-Vorschaubilder"},
    {u"ui.permissions.grant", u"Voraussetzungen anzeigen"},
    {u"ui.permissions.granted", u"Erteilt"},
    {u"ui.backup.title", u"Portable Sicherung"},
    {u"ui.backup.export", u"Sicherung exportieren (.quillmoor-backup.json)"},
    {u"ui.backup.import", u"Sicherung importieren"},
    {u"ui.backup.export_success", u"Sicherung erfolgreich gespeichert"},
    {u"ui.backup.import_success", u"Sicherung erfolgreich wiederhergestellt"},
    {u"ui.hud.copied_to_clipboard", u"In die Zwischenablage kopiert"},
    {u"ui.clipboard.pinned_fill_limit",
     u"Angeheftete Einträge füllen das Verlaufslimit: Neue Kopien werden erst wieder behalten, wenn Sie das "
     u"Limit erhöhen oder Einträge lösen."},
    {u"ui.settings.shortcut_in_use", u"{shortcut} ist nicht aktiv: {module} verwendet das Kürzel"},
    {u"ui.settings.shortcut_refused_advice",
     u"Ein anderes Programm belegt es, oft der Fenstermanager. Geben Sie es dort frei (die README zeigt, wie das bei "
     u"gängigen geht), schalten Sie das Modul dann aus und wieder ein oder nehmen Sie ein anderes Kürzel auf."},
    {u"ui.hotkey.conflict_toast", u"Tastenkürzel-Konflikt bei {module}: {shortcut}"},
    {u"ui.hotkey.conflicts_toast", u"Tastenkürzel-Konflikte: {list}"},
    {u"ui.permissions.available", u"{permission} ist auf diesem Desktop verfügbar."},
    {u"ui.permissions.problem.wayland",
     u"Dies ist eine Wayland-Sitzung. Quillmoor braucht eine X11-Sitzung, um Fenster, Tasten und den Bildschirm "
     u"anderer Anwendungen zu erreichen; wählen Sie bei der Anmeldung eine X11-Sitzung (Xorg)."},
    {u"ui.permissions.problem.no_display", u"Es ist keine X11-Anzeige verfügbar. Quillmoor braucht eine X11-Sitzung."},
    {u"ui.permissions.problem.xwayland",
     u"Quillmoor läuft unter XWayland in einer Wayland-Sitzung und erreicht dort weder native Wayland-Anwendungen noch "
     u"den ganzen Bildschirm; wählen Sie bei der Anmeldung eine X11-Sitzung (Xorg)."},
    {u"ui.permissions.problem.no_xtest",
     u"Dem X-Server fehlt die Erweiterung XTEST, die Quillmoor zum Einfügen und Tippen für Sie braucht."},
    {u"ui.permissions.problem.no_window_manager",
     u"Es läuft kein EWMH-Fenstermanager, daher können die Fenster anderer Anwendungen nicht aufgelistet, verschoben "
     u"oder aktiviert werden."},
    {u"ui.permissions.problem.screen_unreadable", u"Der X-Server erlaubt Quillmoor nicht, den Bildschirm zu lesen."},
    // Shell: settings, backup, launch at login, links.
    {u"ui.settings.importing_backup", u"Sicherung wird importiert …"},
    {u"ui.settings.change_kept_until_quit", u"{problem} Die Änderung gilt, bis Quillmoor beendet wird."},
    {u"ui.settings.autostart_not_created", u"Der Autostart-Eintrag konnte nicht angelegt werden."},
    {u"ui.settings.autostart_not_removed", u"Der Autostart-Eintrag konnte nicht entfernt werden."},
    {u"ui.settings.link_not_opened", u"{link} konnte nicht geöffnet werden: {reason}"},
    // Shell: clipboard history database.
    {u"ui.clipboard_history.off", u"Der Zwischenablageverlauf ist aus: seine Datenbank lässt sich nicht öffnen"},
    {u"ui.clipboard_history.set_aside", u"Der Zwischenablageverlauf war beschädigt; er wird als {file} aufbewahrt"},
    // Shell: window titles.
    {u"ui.control_center.window_title", u"Quillmoor-Kontrollzentrum"},
    {u"ui.capture.window_title", u"Quillmoor-Aufnahme"},
    // Shell: shortcut recorder.
    {u"ui.hotkey_recorder.prompt", u"Tastenkürzel drücken …"},
    {u"ui.hotkey_recorder.accessible_name", u"Tastenkürzel {shortcut}"},
    // Shell: region and window selector.
    {u"ui.capture.region_hint", u"Ziehen, um einen Bereich zu wählen · Esc zum Abbrechen"},
    {u"ui.capture.too_small", u"Einen größeren Bereich ziehen (mindestens 8×8 pt) oder Esc zum Abbrechen"},
    {u"ui.capture.hover_window", u"Auf ein Fenster zeigen"},
    {u"ui.capture.window_hint", u"{window} · Klicken zum Aufnehmen · Esc zum Abbrechen"},
    {u"ui.capture.dimensions", u"{width} × {height} px"},
    {u"ui.capture.mode_region", u"Bereich"},
    {u"ui.capture.mode_window", u"Fenster (Tab)"},
    // Shell: text fields at their limit.
    {u"ui.text_limit.cut.one", u"Hier passt nur {limit} Zeichen; der Rest wurde weggelassen."},
    {u"ui.text_limit.cut.other", u"Hier passen nur {limit} Zeichen; der Rest wurde weggelassen."},
    // Menu bar tidy.
    {u"module.menubar.state.collapsed", u"Eingeklappt"},
    {u"module.menubar.state.expanded", u"Ausgeklappt"},
    // Quick notes.
    {u"module.quicknotes.filled_pages", u"{count}/7 Notizen"},
    // Command palette links.
    {u"module.quicklink.search_for", u"„{query}“ auf {link} suchen"},
    // Workspaces.
    {u"module.workspaces.count.apps.one", u"{count} App"},
    {u"module.workspaces.count.apps.other", u"{count} Apps"},
    {u"module.workspaces.count.urls.one", u"{count} URL"},
    {u"module.workspaces.count.urls.other", u"{count} URLs"},
    {u"module.workspaces.count.files.one", u"{count} Datei"},
    {u"module.workspaces.count.files.other", u"{count} Dateien"},
    {u"module.workspaces.count.layouts.one", u"{count} Anordnung"},
    {u"module.workspaces.count.layouts.other", u"{count} Anordnungen"},
    // Menu bar tidy: tray icons, menu and palette.
    {u"module.menubar.toggle_tooltip",
     u"Quillmoor Menüleiste aufräumen (Klicken zum Umschalten, Rechtsklick für Optionen)"},
    {u"module.menubar.separator_tooltip",
     u"Quillmoor-Menüleistentrenner — Symbole jenseits dieser Linie, abseits des Pfeils, werden beim Einklappen "
     u"ausgeblendet"},
    {u"module.menubar.menu.settings", u"Einstellungen für „Menüleiste aufräumen“ …"},
    {u"module.menubar.action.expand", u"Ausgeblendete Symbole einblenden"},
    {u"module.menubar.action.collapse", u"Symbole einklappen"},
    {u"module.menubar.palette.expand", u"{module}: Ausgeblendete Symbole einblenden"},
    {u"module.menubar.palette.collapse", u"{module}: Symbole einklappen"},
    {u"module.menubar.palette.expand_subtitle", u"Ausgeblendete Leistensymbole zeigen"},
    {u"module.menubar.palette.collapse_subtitle", u"Leistensymbole jenseits des Trenners ausblenden"},
    {u"module.menubar.not_hidden", u"Leistensymbole wurden nicht ausgeblendet: {reason}"},
    {u"module.menubar.chevron_left_tray",
     u"Der Pfeil ist nicht in der Systemleiste, daher werden die ausgeblendeten Symbole wieder gezeigt"},
    // Menu bar tidy: settings page.
    {u"module.menubar.auto_collapse.title", u"Automatisch einklappen nach"},
    {u"module.menubar.auto_collapse.detail", u"Eingeblendete Symbole nach einer ruhigen Pause automatisch ausblenden."},
    {u"module.menubar.auto_collapse.off", u"Aus"},
    {u"module.menubar.auto_collapse.seconds", u"{count} s"},
    {u"module.menubar.start_collapsed.title", u"Beim Start eingeklappt"},
    {u"module.menubar.start_collapsed.detail",
     u"Symbole jenseits des Trenners beim Start von Quillmoor ausgeblendet lassen."},
    {u"module.menubar.guide.title", u"So ordnen Sie Symbole an"},
    {u"module.menubar.unsupported",
     u"Die Leiste dieses Desktops verrät nicht, wo ihre Symbole sitzen (eine StatusNotifierItem-Leiste), daher lässt "
     u"sich dort nichts ausblenden: Einklappen dreht nur den Pfeil."},
    {u"module.menubar.status.collapsed", u"Ausgeblendete Symbole eingeklappt"},
    {u"module.menubar.status.visible", u"Alle Leistensymbole sichtbar"},
    {u"module.menubar.status.hint",
     u"Klicken Sie auf den Pfeil in der Systemleiste oder drücken Sie {shortcut} zum Umschalten."},
    {u"module.menubar.button.expand", u"Ausklappen"},
    {u"module.menubar.button.collapse", u"Einklappen"},
    {u"module.menubar.guide.step1", u"1. Klappen Sie die Leiste aus, sodass der senkrechte Trenner | sichtbar ist."},
    {u"module.menubar.guide.step2",
     u"2. Ausgeblendet werden die Symbole auf der vom Pfeil abgewandten Seite von |; die Leiste bestimmt die "
     u"Reihenfolge ihrer Symbole."},
    {u"module.menubar.guide.step3",
     u"3. Klicken Sie auf den Pfeil oder drücken Sie {shortcut}, um diese Symbole wegzuklappen."},
    {u"Finder", u"Im Ordner anzeigen"},
};

// One row, kept as an array so that it converts to the same TextEntries type as the large table.
// Its key, ui.onboarding.subtitle, is not in kDeTexts. "Dreizehn" is plain text, not a
// placeholder, and agrees with the thirteen modules titled there, so nothing updates it when that
// number changes. At least one row must remain, since an array without a stated size cannot be
// initialised from empty braces.
constexpr TextEntry kDeChannelTexts[] = {
    {u"ui.onboarding.subtitle", u"Dreizehn fokussierte Werkzeuge, vereint in einem ruhigen Linux-Arbeitsbereich."},
};

} // namespace

// The array converts to TextEntries in the return statement, and its size comes from the
// initialiser, so a new row needs no count to be updated here. The rows are in static storage and
// stay in place for the whole run of the program.
TextEntries de() { return kDeTexts; }
// Gives out the row that de() leaves out. Code that wants the full set of German texts has to read
// both lists; as they have no key in common, neither can hide a row of the other.
TextEntries deChannel() { return kDeChannelTexts; }

} // namespace qm::QuillmoorLocales
