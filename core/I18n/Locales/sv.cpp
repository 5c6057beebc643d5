// Swedish texts.
#include "core/I18n/QuillmoorLocales.hpp"

namespace qm::QuillmoorLocales {
namespace {

// Swedish wording under the text keys. Counted nouns need two forms here: by CLDR, 1 takes .one (1
// fil) while 0, 2 and 21 take .other (21 filer). The ui.text_limit.cut pair repeats one wording
// because tecken is alike in singular and plural; both keys stay so that either category has a
// text. Some long sentences are split into adjacent literals, which the compiler joins with
// nothing between, so the space inside the first must stay: without it, en EWMH would read enEWMH.
// The curly quotes around {query} are ordinary characters; a plain one would end the literal.
constexpr TextEntry kSvTexts[] = {
    {u"app.name", u"Quillmoor"},
    {u"app.tagline", u"Divuz lyxig effektivitetssvit för Linux"},
    {u"category.windowAndWorkspace.title", u"Fönster & arbetsyta"},
    {u"category.inputAndHistory.title", u"Inmatning & historik"},
    {u"category.screenAndCapture.title", u"Skärm & skärmbild"},
    {u"category.desktopEfficiency.title", u"Skrivbordseffektivitet"},
    {u"module.tessel.title", u"Tessel-rutnät"},
    {u"module.tessel.subtitle", u"Dra eller tryck på kortkommandon för att fästa fönster i ett exakt rutnät"},
    {u"module.quicklink.title", u"Kommandopalett"},
    {u"module.quicklink.subtitle", u"Snabbstartare för länkar, appar, filer, beräkningar, valuta & tidszoner"},
    {u"module.clipboard.title", u"Urklippshistorik"},
    {u"module.clipboard.subtitle", u"Sökbar historik för text, bilder, filer och färger med fästning"},
    {u"module.snippets.title", u"Textsnuttar"},
    {u"module.snippets.subtitle", u"Skriv korta utlösare för att expandera dynamiska mallar var som helst"},
    {u"module.screenshot.title", u"Snabbskärmbild"},
    {u"module.screenshot.subtitle", u"Exakt områdesbild med direkt anteckning och kopiering"},
    {u"module.fileshelf.title", u"Filhylla"},
    {u"module.fileshelf.subtitle", u"Tillfällig flytande släppyta för att dra filer mellan skrivbord"},
    {u"module.workspaces.title", u"Arbetsytor"},
    {u"module.workspaces.subtitle", u"Starta utvalda grupper av appar, URL:er, filer och layouter med ett klick"},
    {u"module.menubar.title", u"Städad menyrad"},
    {u"module.menubar.subtitle", u"Dölj och visa menyradens statusikoner smidigt"},
    {u"module.alttab.title", u"Fönsterväxlare"},
    {u"module.alttab.subtitle", u"Visuell Alt-Tab-fönsterväxlare med levande miniatyrer"},
    {u"module.keepawake.title", u"Håll vaken"},
    {u"module.keepawake.subtitle", u"Förhindra vila för skärm och system vid behov eller med en timer"},
    {u"module.quicknotes.title", u"Snabbanteckningar"},
    {u"module.quicknotes.subtitle", u"7 färgkodade flytande kladdblock plus One Thing i menyraden"},
    {u"module.utilities.title", u"Skrivbordsverktyg"},
    {u"module.utilities.subtitle", u"Färgväljare, skärmlinjal och snabba systemhjälpare"},
    {u"module.recorder.title", u"Skärminspelare"},
    {u"module.recorder.subtitle", u"Smidig inspelning av ett område eller en skärm till MP4 eller GIF"},
    {u"ui.control_center.title", u"Kontrollcenter"},
    {u"ui.control_center.active_modules", u"Aktiva moduler"},
    {u"ui.control_center.enable_all", u"Aktivera alla"},
    {u"ui.control_center.open_palette", u"Öppna kommandopaletten"},
    {u"ui.control_center.settings", u"Inställningar"},
    {u"ui.control_center.quit", u"Avsluta Quillmoor"},
    {u"ui.command_palette.placeholder", u"Sök kommandon, länkar, urklipp, beräkningar, valuta eller tid..."},
    {u"ui.command_palette.empty", u"Skriv ett kommando, en beräkning eller ett nyckelord"},
    {u"ui.command_palette.no_results", u"Inga matchande kommandon"},
    {u"ui.command_palette.hint_enter", u"Kör"},
    {u"ui.command_palette.hint_esc", u"Stäng"},
    {u"ui.settings.title", u"Inställningar"},
    {u"ui.settings.general", u"Allmänt"},
    {u"ui.settings.overview", u"Översikt"},
    {u"ui.settings.shortcut_not_registered", u"{shortcut} är inte aktivt: skrivbordet accepterade inte kortkommandot"},
    {u"ui.settings.modules", u"Moduler"},
    {u"ui.settings.shortcuts", u"Kortkommandon"},
    {u"ui.settings.language", u"Språk"},
    {u"ui.settings.launch_at_login", u"Starta vid inloggning"},
    {u"ui.settings.grid_size", u"Storlek på Tessel-rutnät"},
    {u"ui.onboarding.welcome", u"Välkommen till Quillmoor"},
    {u"ui.onboarding.get_started", u"Kom igång"},
    {u"ui.onboarding.continue", u"Fortsätt"},
    {u"ui.permissions.title", u"Behörigheter"},
    {u"ui.permissions.accessibility", u"Fönster- & inmatningskontroll"},
    {u"ui.permissions.accessibility_desc",
     u"Behövs för fönsterstorlekar med Tessel, textsnuttar och globala kortkommandon (kräver X11 med XTest och en "
     u"EWMH-fönsterhanterare)"},
    {u"ui.permissions.screen_recording", u"Skärminspelning"},
    {u"ui.permissions.screen_recording_desc", u"Behövs för Snabbskärmbild, Skärminspelare och fönsterminiatyrer"},
    {u"ui.permissions.grant", u"Visa krav"},
    {u"ui.permissions.granted", u"Beviljad"},
    {u"ui.backup.title", u"Portabel säkerhetskopia"},
    {u"ui.backup.export", u"Exportera säkerhetskopia (.quillmoor-backup.json)"},
    {u"ui.backup.import", u"Importera säkerhetskopia"},
    {u"ui.backup.export_success", u"Säkerhetskopian har sparats"},
    {u"ui.backup.import_success", u"Säkerhetskopian har återställts"},
    {u"ui.hud.copied_to_clipboard", u"Kopierat till urklipp"},
    {u"ui.settings.shortcut_in_use", u"{shortcut} är inte aktivt: {module} använder det"},
    {u"ui.settings.shortcut_refused_advice",
     u"Ett annat program håller det, ofta fönsterhanteraren. Frigör det där (README visar hur för de vanliga), slå "
     u"sedan av och på modulen igen eller spela in ett annat kortkommando."},
    {u"ui.hotkey.conflict_toast", u"Kortkommandokonflikt i {module}: {shortcut}"},
    {u"ui.hotkey.conflicts_toast", u"Kortkommandokonflikter: {list}"},
    {u"ui.permissions.available", u"{permission} är tillgängligt på det här skrivbordet."},
    {u"ui.permissions.problem.wayland",
     u"Det här är en Wayland-session. Quillmoor behöver en X11-session för att nå andra programs fönster, tangenter "
     u"och skärmen; välj en X11-session (Xorg) när du loggar in."},
    {u"ui.permissions.problem.no_display", u"Ingen X11-skärm är tillgänglig. Quillmoor behöver en X11-session."},
    {u"ui.permissions.problem.xwayland",
     u"Quillmoor körs under XWayland i en Wayland-session och når där varken inbyggda Wayland-program eller hela "
     u"skärmen; välj en X11-session (Xorg) när du loggar in."},
    {u"ui.permissions.problem.no_xtest",
     u"X-servern saknar tillägget XTEST, som Quillmoor behöver för att klistra in och skriva åt dig."},
    {u"ui.permissions.problem.no_window_manager",
     u"Ingen EWMH-fönsterhanterare körs, så andra programs fönster kan inte listas, flyttas eller aktiveras."},
    {u"ui.permissions.problem.screen_unreadable", u"X-servern låter inte Quillmoor läsa skärmen."},
    // Shell: settings, backup, launch at login, links.
    {u"ui.settings.importing_backup", u"Importerar säkerhetskopian …"},
    {u"ui.settings.change_kept_until_quit", u"{problem} Ändringen gäller tills Quillmoor avslutas."},
    {u"ui.settings.autostart_not_created", u"Autostartposten kunde inte skapas."},
    {u"ui.settings.autostart_not_removed", u"Autostartposten kunde inte tas bort."},
    {u"ui.settings.link_not_opened", u"Det gick inte att öppna {link}: {reason}"},
    // Shell: clipboard history database.
    {u"ui.clipboard_history.off", u"Urklippshistoriken är av: dess databas kan inte öppnas"},
    {u"ui.clipboard_history.set_aside", u"Urklippshistoriken var skadad; den sparas som {file}"},
    // Shell: window titles.
    {u"ui.control_center.window_title", u"Quillmoor kontrollcenter"},
    {u"ui.capture.window_title", u"Quillmoor-fångst"},
    // Shell: shortcut recorder.
    {u"ui.hotkey_recorder.prompt", u"Tryck på kortkommandot …"},
    {u"ui.hotkey_recorder.accessible_name", u"Kortkommando {shortcut}"},
    // Shell: region and window selector.
    {u"ui.capture.region_hint", u"Dra för att markera ett område · Esc för att avbryta"},
    {u"ui.capture.too_small", u"Dra ett större område (minst 8×8 pt) eller tryck på Esc för att avbryta"},
    {u"ui.capture.hover_window", u"Håll pekaren över ett fönster"},
    {u"ui.capture.window_hint", u"{window} · Klicka för att fånga · Esc för att avbryta"},
    {u"ui.capture.dimensions", u"{width} × {height} px"},
    {u"ui.capture.mode_region", u"Område"},
    {u"ui.capture.mode_window", u"Fönster (Tab)"},
    // Shell: text fields at their limit.
    {u"ui.text_limit.cut.one", u"Bara {limit} tecken får plats här; resten utelämnades."},
    {u"ui.text_limit.cut.other", u"Bara {limit} tecken får plats här; resten utelämnades."},
    // Menu bar tidy.
    {u"module.menubar.state.collapsed", u"Hopfälld"},
    {u"module.menubar.state.expanded", u"Utfälld"},
    // Quick notes.
    {u"module.quicknotes.filled_pages", u"{count}/7 anteckningar"},
    // Command palette links.
    {u"module.quicklink.search_for", u"Sök efter ”{query}” på {link}"},
    // Workspaces.
    {u"module.workspaces.count.apps.one", u"{count} app"},
    {u"module.workspaces.count.apps.other", u"{count} appar"},
    {u"module.workspaces.count.urls.one", u"{count} URL"},
    {u"module.workspaces.count.urls.other", u"{count} URL:er"},
    {u"module.workspaces.count.files.one", u"{count} fil"},
    {u"module.workspaces.count.files.other", u"{count} filer"},
    {u"module.workspaces.count.layouts.one", u"{count} layout"},
    {u"module.workspaces.count.layouts.other", u"{count} layouter"},
    {u"Finder", u"Visa i mapp"},
};

// The subtitle has a table of its own, and its key isn't in kSvTexts. Tretton means thirteen and
// matches the number of module titles listed there; it is part of the sentence with no slot to
// fill, so it stays the same however many modules are enabled. A change in the set of modules has
// to be carried into this text by hand. The value also names Linux directly, as app.tagline does
// in the main table, so a change of platform wording touches both. The array length follows from
// the entries, and there must be at least one.
constexpr TextEntry kSvChannelTexts[] = {
    {u"ui.onboarding.subtitle", u"Tretton fokuserade verktyg samlade i en lugn Linux-arbetsyta."},
};

} // namespace

// Gives callers outside this source file the main Swedish table, which they can't name because it
// is in an unnamed namespace. The length isn't written anywhere: the array takes it from its
// initialiser, so a new entry needs no count to be updated here. Position in the result has no
// meaning across languages. Swedish has two forms for a workspace count where Russian has four and
// Thai one, so the entry at a given index may belong to another key in another language; match
// entries by key. The function takes no arguments and changes nothing, so repeated calls yield the
// same texts.
TextEntries sv() { return kSvTexts; }
// Returns the single subtitle entry as TextEntries, the same type that sv() returns, so one
// routine can read both results. Neither function falls back to the other: looking for
// ui.onboarding.subtitle in sv(), or for ui.onboarding.welcome here, finds nothing. A key should
// live in just one of the two tables, or the text a user sees would depend on the order in which
// they are consulted. The array behind it is a constant with static storage, so it stays valid
// until the program ends.
TextEntries svChannel() { return kSvChannelTexts; }

} // namespace qm::QuillmoorLocales
