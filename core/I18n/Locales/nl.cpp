// Dutch texts.
#include "core/I18n/QuillmoorLocales.hpp"

namespace qm::QuillmoorLocales {
namespace {

// Pairs each key with its Dutch wording as UTF-16 literals, and nl() hands the table out. Keys and
// brace names such as {shortcut} are plain strings the compiler cannot check, so a mistyped one
// still builds; translate only the words around them. Counted texts come in two forms, .one and
// .other, as Dutch needs: 1 gives "1 bestand", while 0 and 5 take the plural, as in "5 bestanden".
// Long texts are split into adjacent literals that the compiler joins without adding anything, so
// the space before a closing quote, as after "XTest", is what keeps two words apart.
constexpr TextEntry kNlTexts[] = {
    {u"app.name", u"Quillmoor"},
    {u"app.tagline", u"Divuz luxe efficiëntiesuite voor Linux"},
    {u"category.windowAndWorkspace.title", u"Venster & werkruimte"},
    {u"category.inputAndHistory.title", u"Invoer & geschiedenis"},
    {u"category.screenAndCapture.title", u"Scherm & opname"},
    {u"category.desktopEfficiency.title", u"Bureaubladefficiëntie"},
    {u"module.tessel.title", u"Tessel-raster"},
    {u"module.tessel.subtitle", u"Sleep of gebruik sneltoetsen om vensters op een nauwkeurig raster te plaatsen"},
    {u"module.quicklink.title", u"Opdrachtenpalet"},
    {u"module.quicklink.subtitle", u"Directe starter voor links, apps, bestanden, rekensommen, valuta & tijdzones"},
    {u"module.clipboard.title", u"Klembordgeschiedenis"},
    {u"module.clipboard.subtitle",
     u"Doorzoekbare geschiedenis van tekst, afbeeldingen, bestanden en kleuren, met vastzetten"},
    {u"module.snippets.title", u"Tekstfragmenten"},
    {u"module.snippets.subtitle", u"Typ korte triggers om overal dynamische sjablonen uit te vouwen"},
    {u"module.screenshot.title", u"Snelle opname"},
    {u"module.screenshot.subtitle", u"Nauwkeurige gebiedsopname met directe aantekeningen en kopiëren"},
    {u"module.fileshelf.title", u"Bestandsplank"},
    {u"module.fileshelf.subtitle", u"Tijdelijke zwevende dropzone om bestanden tussen bureaubladen te slepen"},
    {u"module.workspaces.title", u"Werkruimten"},
    {u"module.workspaces.subtitle", u"Start met één klik samengestelde groepen apps, URL's, bestanden en indelingen"},
    {u"module.menubar.title", u"Menubalk opruimen"},
    {u"module.menubar.subtitle", u"Statuspictogrammen in de menubalk netjes verbergen en tonen"},
    {u"module.alttab.title", u"Vensterwisselaar"},
    {u"module.alttab.subtitle", u"Visuele Alt-Tab-vensterwisselaar met live miniaturen"},
    {u"module.keepawake.title", u"Wakker houden"},
    {u"module.keepawake.subtitle", u"Voorkom de slaapstand van scherm en systeem op verzoek of met een timer"},
    {u"module.quicknotes.title", u"Snelle notities"},
    {u"module.quicknotes.subtitle", u"7 zwevende kladblokken met kleurcodes plus One Thing in de menubalk"},
    {u"module.utilities.title", u"Bureaubladhulpmiddelen"},
    {u"module.utilities.subtitle", u"Kleurkiezer, schermliniaal en snelle systeemhulpjes"},
    {u"module.recorder.title", u"Schermrecorder"},
    {u"module.recorder.subtitle", u"Vloeiende opname van een gebied of scherm naar MP4 of GIF"},
    {u"ui.control_center.title", u"Bedieningscentrum"},
    {u"ui.control_center.active_modules", u"Actieve modules"},
    {u"ui.control_center.enable_all", u"Alles inschakelen"},
    {u"ui.control_center.open_palette", u"Opdrachtenpalet openen"},
    {u"ui.control_center.settings", u"Instellingen"},
    {u"ui.control_center.quit", u"Quillmoor afsluiten"},
    {u"ui.command_palette.placeholder", u"Zoek opdrachten, links, klembord, rekensommen, valuta of tijd..."},
    {u"ui.command_palette.empty", u"Typ een opdracht, berekening of trefwoord"},
    {u"ui.command_palette.no_results", u"Geen overeenkomende opdrachten"},
    {u"ui.command_palette.hint_enter", u"Uitvoeren"},
    {u"ui.command_palette.hint_esc", u"Sluiten"},
    {u"ui.settings.title", u"Instellingen"},
    {u"ui.settings.general", u"Algemeen"},
    {u"ui.settings.overview", u"Overzicht"},
    {u"ui.settings.shortcut_not_registered",
     u"{shortcut} is niet actief: het bureaublad heeft de sneltoets niet geaccepteerd"},
    {u"ui.settings.modules", u"Modules"},
    {u"ui.settings.shortcuts", u"Sneltoetsen"},
    {u"ui.settings.language", u"Taal"},
    {u"ui.settings.launch_at_login", u"Starten bij inloggen"},
    {u"ui.settings.grid_size", u"Afmetingen Tessel-raster"},
    {u"ui.onboarding.welcome", u"Welkom bij Quillmoor"},
    {u"ui.onboarding.get_started", u"Aan de slag"},
    {u"ui.onboarding.continue", u"Doorgaan"},
    {u"ui.permissions.title", u"Machtigingen"},
    {u"ui.permissions.accessibility", u"Venster- & invoerbesturing"},
    {u"ui.permissions.accessibility_desc",
     u"Nodig voor het aanpassen van vensters met Tessel, tekstfragmenten en globale sneltoetsen (vereist X11 met XTest "
     u"en een EWMH-vensterbeheerder)"},
    {u"ui.permissions.screen_recording", u"Schermopname"},
    {u"ui.permissions.screen_recording_desc", u"Nodig voor Snelle opname, Schermrecorder en vensterminiaturen"},
    {u"ui.permissions.grant", u"Vereisten tonen"},
    {u"ui.permissions.granted", u"Toegestaan"},
    {u"ui.backup.title", u"Draagbare back-up"},
    {u"ui.backup.export", u"Back-up exporteren (.quillmoor-backup.json)"},
    {u"ui.backup.import", u"Back-up importeren"},
    {u"ui.backup.export_success", u"Back-up succesvol opgeslagen"},
    {u"ui.backup.import_success", u"Back-up succesvol hersteld"},
    {u"ui.hud.copied_to_clipboard", u"Gekopieerd naar klembord"},
    {u"ui.clipboard.pinned_fill_limit",
     u"Vastgemaakte items vullen de geschiedenislimiet: nieuwe kopieën worden pas weer bewaard als je de "
     u"limiet verhoogt of items losmaakt."},
    {u"ui.settings.shortcut_in_use", u"{shortcut} is niet actief: {module} gebruikt deze"},
    {u"ui.settings.shortcut_refused_advice",
     u"Een ander programma houdt hem vast, vaak de vensterbeheerder. Geef hem daar vrij (de README laat zien hoe bij "
     u"de gangbare), zet de module daarna uit en weer aan, of neem een andere sneltoets op."},
    {u"ui.hotkey.conflict_toast", u"Sneltoetsconflict bij {module}: {shortcut}"},
    {u"ui.hotkey.conflicts_toast", u"Sneltoetsconflicten: {list}"},
    {u"ui.permissions.available", u"{permission} is beschikbaar op dit bureaublad."},
    {u"ui.permissions.problem.wayland",
     u"Dit is een Wayland-sessie. Quillmoor heeft een X11-sessie nodig om vensters, toetsen en het scherm van andere "
     u"apps te bereiken; kies bij het aanmelden een X11-sessie (Xorg)."},
    {u"ui.permissions.problem.no_display", u"Er is geen X11-scherm beschikbaar. Quillmoor heeft een X11-sessie nodig."},
    {u"ui.permissions.problem.xwayland",
     u"Quillmoor draait onder XWayland in een Wayland-sessie en bereikt daar geen native Wayland-apps en niet het hele "
     u"scherm; kies bij het aanmelden een X11-sessie (Xorg)."},
    {u"ui.permissions.problem.no_xtest",
     u"De X-server mist de extensie XTEST, die Quillmoor nodig heeft om voor je te plakken en te typen."},
    {u"ui.permissions.problem.no_window_manager",
     u"Er draait geen EWMH-vensterbeheerder, dus vensters van andere apps kunnen niet worden weergegeven, verplaatst "
     u"of geactiveerd."},
    {u"ui.permissions.problem.screen_unreadable", u"De X-server laat Quillmoor het scherm niet lezen."},
    // Shell: settings, backup, launch at login, links.
    {u"ui.settings.importing_backup", u"Back-up wordt geïmporteerd…"},
    {u"ui.settings.change_kept_until_quit", u"{problem} De wijziging geldt tot Quillmoor wordt afgesloten."},
    {u"ui.settings.autostart_not_created", u"Het autostartitem kon niet worden gemaakt."},
    {u"ui.settings.autostart_not_removed", u"Het autostartitem kon niet worden verwijderd."},
    {u"ui.settings.link_not_opened", u"Kan {link} niet openen: {reason}"},
    // Shell: clipboard history database.
    {u"ui.clipboard_history.off", u"Klembordgeschiedenis staat uit: de database kan niet worden geopend"},
    // Shell: window titles.
    {u"ui.control_center.window_title", u"Quillmoor-bedieningspaneel"},
    {u"ui.capture.window_title", u"Quillmoor-opname"},
    // Shell: shortcut recorder.
    {u"ui.hotkey_recorder.prompt", u"Druk op de sneltoets…"},
    {u"ui.hotkey_recorder.accessible_name", u"Sneltoets {shortcut}"},
    // Shell: region and window selector.
    {u"ui.capture.region_hint", u"Sleep om een gebied te kiezen · Esc om te annuleren"},
    {u"ui.capture.too_small", u"Sleep een groter gebied (minstens 8×8 pt) of druk op Esc om te annuleren"},
    {u"ui.capture.hover_window", u"Wijs een venster aan"},
    {u"ui.capture.window_hint", u"{window} · Klik om vast te leggen · Esc om te annuleren"},
    {u"ui.capture.dimensions", u"{width} × {height} px"},
    {u"ui.capture.mode_region", u"Gebied"},
    {u"ui.capture.mode_window", u"Venster (Tab)"},
    // Shell: text fields at their limit.
    {u"ui.text_limit.cut.one", u"Hier past maar {limit} teken; de rest is weggelaten."},
    {u"ui.text_limit.cut.other", u"Hier passen maar {limit} tekens; de rest is weggelaten."},
    // Menu bar tidy.
    {u"module.menubar.state.collapsed", u"Ingeklapt"},
    {u"module.menubar.state.expanded", u"Uitgeklapt"},
    // Quick notes.
    {u"module.quicknotes.filled_pages", u"{count}/7 notities"},
    // Command palette links.
    {u"module.quicklink.search_for", u"Zoek “{query}” op {link}"},
    // Workspaces.
    {u"module.workspaces.count.apps.one", u"{count} app"},
    {u"module.workspaces.count.apps.other", u"{count} apps"},
    {u"module.workspaces.count.urls.one", u"{count} URL"},
    {u"module.workspaces.count.urls.other", u"{count} URL’s"},
    {u"module.workspaces.count.files.one", u"{count} bestand"},
    {u"module.workspaces.count.files.other", u"{count} bestanden"},
    {u"module.workspaces.count.layouts.one", u"{count} indeling"},
    {u"module.workspaces.count.layouts.other", u"{count} indelingen"},
    // Menu bar tidy: tray icons, menu and palette.
    {u"module.menubar.toggle_tooltip", u"Quillmoor Menubalk opruimen (klik om te wisselen, rechtsklik voor opties)"},
    {u"module.menubar.separator_tooltip",
     u"Quillmoor-menubalkscheiding — pictogrammen voorbij deze lijn, weg van de punthaak, worden verborgen bij "
     u"inklappen"},
    {u"module.menubar.menu.settings", u"Instellingen voor menubalk opruimen…"},
    {u"module.menubar.action.expand", u"Verborgen pictogrammen uitklappen"},
    {u"module.menubar.action.collapse", u"Pictogrammen inklappen"},
    {u"module.menubar.palette.expand", u"{module}: verborgen pictogrammen uitklappen"},
    {u"module.menubar.palette.collapse", u"{module}: pictogrammen inklappen"},
    {u"module.menubar.palette.expand_subtitle", u"Verborgen systeemvakpictogrammen tonen"},
    {u"module.menubar.palette.collapse_subtitle", u"Systeemvakpictogrammen voorbij de scheiding verbergen"},
    {u"module.menubar.not_hidden", u"Systeemvakpictogrammen zijn niet verborgen: {reason}"},
    {u"module.menubar.chevron_left_tray",
     u"De punthaak staat niet in het systeemvak, dus de verborgen pictogrammen worden weer getoond"},
    // Menu bar tidy: settings page.
    {u"module.menubar.auto_collapse.title", u"Timer voor automatisch inklappen"},
    {u"module.menubar.auto_collapse.detail", u"Getoonde pictogrammen na een rustige pauze automatisch verbergen."},
    {u"module.menubar.auto_collapse.off", u"Uit"},
    {u"module.menubar.auto_collapse.seconds", u"{count} s"},
    {u"module.menubar.start_collapsed.title", u"Ingeklapt starten"},
    {u"module.menubar.start_collapsed.detail",
     u"Pictogrammen voorbij de scheiding verborgen houden wanneer Quillmoor start."},
    {u"module.menubar.guide.title", u"Zo orden je pictogrammen"},
    {u"module.menubar.unsupported",
     u"Het systeemvak van dit bureaublad zegt niet waar de pictogrammen staan (een StatusNotifierItem-vak), dus er kan "
     u"niets worden verborgen: inklappen draait alleen de punthaak."},
    {u"module.menubar.status.collapsed", u"Verborgen pictogrammen ingeklapt"},
    {u"module.menubar.status.visible", u"Alle systeemvakpictogrammen zichtbaar"},
    {u"module.menubar.status.hint", u"Klik op de punthaak in het systeemvak of druk op {shortcut} om te wisselen."},
    {u"module.menubar.button.expand", u"Uitklappen"},
    {u"module.menubar.button.collapse", u"Inklappen"},
    {u"module.menubar.guide.step1", u"1. Klap het systeemvak uit zodat de verticale scheiding | zichtbaar is."},
    {u"module.menubar.guide.step2",
     u"2. De pictogrammen aan de kant van | die van de punthaak af ligt, worden verborgen; het paneel bepaalt de "
     u"volgorde van zijn pictogrammen."},
    {u"module.menubar.guide.step3",
     u"3. Klik op de punthaak of druk op {shortcut} om die pictogrammen uit het zicht te klappen."},
    {u"ui.storage.set_aside", u"{file} was niet bruikbaar; het is bewaard als {copy}"},
    {u"ui.startup.no_x11_display", u"Quillmoor heeft een X11-scherm nodig: DISPLAY is niet ingesteld."},
    {u"ui.startup.x11_display_unreachable", u"Quillmoor heeft een X11-scherm nodig en kan {display} niet openen."},
    {u"ui.startup.platform_not_x11", u"Quillmoor heeft een X11-scherm nodig; het platform {platform} is geen X11."},
    // Data files that could not be used.
    {u"ui.storage.not_a_file", u"{file} is geen bestand; de standaardwaarden worden gebruikt"},
    {u"ui.storage.unreadable", u"{file} kan niet worden gelezen; de standaardwaarden worden gebruikt"},
    {u"ui.storage.folder_not_writable",
     u"Er kan niet in de gegevensmap van Quillmoor worden geschreven: wijzigingen worden niet bewaard"},
    {u"Finder", u"Weergeven in map"},
};

// Holds the one Dutch text kept out of kNlTexts: ui.onboarding.subtitle has no row there, so code
// that reads only nl() does not get it. "Dertien" is written out rather than filled in, and it
// matches the 13 module.*.title rows of the main table, from module.tessel to module.recorder;
// adding or dropping a module means rewording this sentence as well. C++ has no empty arrays, so
// the last row cannot simply be deleted: without it the table would have to go, and nlChannel()
// would need something else to return.
constexpr TextEntry kNlChannelTexts[] = {
    {u"ui.onboarding.subtitle", u"Dertien gerichte hulpmiddelen, verenigd in één rustige Linux-werkruimte."},
};

} // namespace

// Converts the whole array to TextEntries, and the array's length comes from its initializer, so a
// new row needs no count updated here. The table has internal linkage, which makes this function
// the way to reach it from other source files. Because the table is constexpr at namespace scope,
// it is ready before any dynamic initialization runs and lasts until the program ends; moving it
// into the function as an ordinary local would end its life at the return. Row position carries no
// meaning across languages: after ui.hud.copied_to_clipboard comes a clipboard text here, but
// ui.settings.shortcut_in_use in Polish.
TextEntries nl() { return kNlTexts; }
// Returned apart from nl() and not merged with it, so a caller that wants the complete Dutch
// wording has to ask for both. The two tables share no key at present, which means the order in
// which they are consulted does not change the result; a key added to both would make that order
// matter.
TextEntries nlChannel() { return kNlChannelTexts; }

} // namespace qm::QuillmoorLocales
