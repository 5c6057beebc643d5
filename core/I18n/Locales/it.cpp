// Italian texts.
#include "core/I18n/QuillmoorLocales.hpp"

namespace qm::QuillmoorLocales {
namespace {

// Each row pairs a key with its Italian text. Names in braces, such as {shortcut}, are slots and
// must keep their spelling in any rewording. Rows are grouped by topic, not sorted by key, so a
// binary search over this order would fail. Counted texts need three rows under Italian plural
// rules: 1 takes .one, "Qui entra solo 1 carattere", 20 takes .other, "Qui entrano solo 20
// caratteri", and .many adds the "di" that follows "milione". Text put into {problem} must end its
// own sentence, as the autostart rows do. The 7 in {count}/7 is literal and must agree with the
// quicknotes subtitle.
constexpr TextEntry kItTexts[] = {
    {u"app.name", u"Quillmoor"},
    {u"app.tagline", u"Suite di efficienza di lusso Divuz per Linux"},
    {u"category.windowAndWorkspace.title", u"Finestre e spazi di lavoro"},
    {u"category.inputAndHistory.title", u"Input e cronologia"},
    {u"category.screenAndCapture.title", u"Schermo e acquisizione"},
    {u"category.desktopEfficiency.title", u"Efficienza del desktop"},
    {u"module.tessel.title", u"Griglia Tessel"},
    {u"module.tessel.subtitle",
     u"Trascina o usa le scorciatoie per agganciare le finestre a una griglia di precisione"},
    {u"module.quicklink.title", u"Palette dei comandi"},
    {u"module.quicklink.subtitle", u"Avvio istantaneo per link, app, file, calcoli, valute e fusi orari"},
    {u"module.clipboard.title", u"Cronologia appunti"},
    {u"module.clipboard.subtitle", u"Cronologia ricercabile di testi, immagini, file e colori, con fissaggio"},
    {u"module.snippets.title", u"Frammenti di testo"},
    {u"module.snippets.subtitle", u"Digita brevi attivatori per espandere modelli dinamici ovunque"},
    {u"module.screenshot.title", u"Cattura rapida"},
    {u"module.screenshot.subtitle", u"Cattura precisa di un'area con annotazione e copia immediate"},
    {u"module.fileshelf.title", u"Scaffale file"},
    {u"module.fileshelf.subtitle", u"Area di rilascio mobile temporanea per trascinare file tra i desktop"},
    {u"module.workspaces.title", u"Spazi di lavoro"},
    {u"module.workspaces.subtitle", u"Avvia con un clic gruppi scelti di app, URL, file e layout"},
    {u"module.menubar.title", u"Barra dei menu in ordine"},
    {u"module.menubar.subtitle", u"Nascondi e mostra in modo pulito le icone di stato della barra dei menu"},
    {u"module.alttab.title", u"Selettore finestre"},
    {u"module.alttab.subtitle", u"Selettore finestre Alt-Tab visivo con miniature dal vivo"},
    {u"module.keepawake.title", u"Resta sveglio"},
    {u"module.keepawake.subtitle", u"Impedisci la sospensione di schermo e sistema su richiesta o con un timer"},
    {u"module.quicknotes.title", u"Note rapide"},
    {u"module.quicknotes.subtitle", u"7 blocchi note mobili con codice colore, più One Thing nella barra dei menu"},
    {u"module.utilities.title", u"Utilità desktop"},
    {u"module.utilities.subtitle", u"Selettore colore, righello per lo schermo e rapidi aiuti di sistema"},
    {u"module.recorder.title", u"Registratore schermo"},
    {u"module.recorder.subtitle", u"Registrazione fluida di un'area o dello schermo in MP4 o GIF"},
    {u"ui.control_center.title", u"Centro di controllo"},
    {u"ui.control_center.active_modules", u"Moduli attivi"},
    {u"ui.control_center.enable_all", u"Attiva tutti"},
    {u"ui.control_center.open_palette", u"Apri la palette dei comandi"},
    {u"ui.control_center.settings", u"Impostazioni"},
    {u"ui.control_center.quit", u"Esci da Quillmoor"},
    {u"ui.command_palette.placeholder", u"Cerca comandi, link, appunti, calcoli, valute o orari..."},
    {u"ui.command_palette.empty", u"Digita un comando, un calcolo o una parola chiave"},
    {u"ui.command_palette.no_results", u"Nessun comando corrispondente"},
    {u"ui.command_palette.hint_enter", u"Esegui"},
    {u"ui.command_palette.hint_esc", u"Chiudi"},
    {u"ui.settings.title", u"Impostazioni"},
    {u"ui.settings.general", u"Generale"},
    {u"ui.settings.overview", u"Panoramica"},
    {u"ui.settings.shortcut_not_registered", u"{shortcut} non è attivo: il desktop non l’ha accettato"},
    {u"ui.settings.modules", u"Moduli"},
    {u"ui.settings.shortcuts", u"Scorciatoie"},
    {u"ui.settings.language", u"Lingua"},
    {u"ui.settings.launch_at_login", u"Avvia all'accesso"},
    {u"ui.settings.grid_size", u"Dimensioni della griglia Tessel"},
    {u"ui.onboarding.welcome", u"Benvenuto in Quillmoor"},
    {u"ui.onboarding.get_started", u"Inizia"},
    {u"ui.onboarding.continue", u"Continua"},
    {u"ui.permissions.title", u"Permessi"},
    {u"ui.permissions.accessibility", u"Controllo di finestre e input"},
    {u"ui.permissions.accessibility_desc",
     u"Necessario per il ridimensionamento delle finestre con Tessel, i frammenti e le scorciatoie globali (richiede "
     u"X11 con XTest e un window manager EWMH)"},
    {u"ui.permissions.screen_recording", u"Registrazione schermo"},
    {u"ui.permissions.screen_recording_desc",
     u"Necessario per Cattura rapida, Registratore schermo e le miniature delle finestre"},
    {u"ui.permissions.grant", u"Mostra i requisiti"},
    {u"ui.permissions.granted", u"Concesso"},
    {u"ui.backup.title", u"Backup portatile"},
    {u"ui.backup.export", u"Esporta backup (.quillmoor-backup.json)"},
    {u"ui.backup.import", u"Importa backup"},
    {u"ui.backup.export_success", u"Backup salvato correttamente"},
    {u"ui.backup.import_success", u"Backup ripristinato correttamente"},
    {u"ui.hud.copied_to_clipboard", u"Copiato negli appunti"},
    {u"ui.settings.shortcut_in_use", u"{shortcut} non è attivo: lo usa {module}"},
    {u"ui.settings.shortcut_refused_advice",
     u"Un altro programma lo occupa, spesso il gestore delle finestre. Liberalo lì (il README spiega come per i più "
     u"comuni), poi disattiva e riattiva il modulo, oppure registra un’altra scorciatoia."},
    {u"ui.hotkey.conflict_toast", u"Conflitto di scorciatoia in {module}: {shortcut}"},
    {u"ui.hotkey.conflicts_toast", u"Conflitti di scorciatoie: {list}"},
    {u"ui.permissions.available", u"{permission} è disponibile su questo desktop."},
    {u"ui.permissions.problem.wayland",
     u"Questa è una sessione Wayland. Quillmoor ha bisogno di una sessione X11 per raggiungere le finestre, i tasti e "
     u"lo schermo delle altre applicazioni; scegli una sessione X11 (Xorg) all’accesso."},
    {u"ui.permissions.problem.no_display",
     u"Nessun display X11 disponibile. Quillmoor ha bisogno di una sessione X11."},
    {u"ui.permissions.problem.xwayland",
     u"Quillmoor funziona sotto XWayland in una sessione Wayland, dove non raggiunge le applicazioni Wayland native né "
     u"l’intero schermo; scegli una sessione X11 (Xorg) all’accesso."},
    {u"ui.permissions.problem.no_xtest",
     u"Al server X manca l’estensione XTEST, che serve a Quillmoor per incollare e digitare al posto tuo."},
    {u"ui.permissions.problem.no_window_manager",
     u"Nessun gestore delle finestre EWMH è in esecuzione, quindi le finestre delle altre applicazioni non si possono "
     u"elencare, spostare o attivare."},
    {u"ui.permissions.problem.screen_unreadable", u"Il server X non consente a Quillmoor di leggere lo schermo."},
    // Shell: settings, backup, launch at login, links.
    {u"ui.settings.importing_backup", u"Importazione del backup…"},
    {u"ui.settings.change_kept_until_quit", u"{problem} La modifica resta valida fino alla chiusura di Quillmoor."},
    {u"ui.settings.autostart_not_created", u"Impossibile creare la voce di avvio automatico."},
    {u"ui.settings.autostart_not_removed", u"Impossibile rimuovere la voce di avvio automatico."},
    {u"ui.settings.link_not_opened", u"Impossibile aprire {link}: {reason}"},
    // Shell: clipboard history database.
    {u"ui.clipboard_history.off", u"La cronologia degli appunti è disattivata: impossibile aprirne il database"},
    {u"ui.clipboard_history.set_aside", u"La cronologia degli appunti era danneggiata; è conservata come {file}"},
    // Shell: window titles.
    {u"ui.control_center.window_title", u"Centro di controllo di Quillmoor"},
    {u"ui.capture.window_title", u"Cattura di Quillmoor"},
    // Shell: shortcut recorder.
    {u"ui.hotkey_recorder.prompt", u"Premi la scorciatoia…"},
    {u"ui.hotkey_recorder.accessible_name", u"Scorciatoia {shortcut}"},
    // Shell: region and window selector.
    {u"ui.capture.region_hint", u"Trascina per selezionare l’area · Esc per annullare"},
    {u"ui.capture.too_small", u"Trascina un’area più grande (almeno 8×8 pt) o premi Esc per annullare"},
    {u"ui.capture.hover_window", u"Passa sopra una finestra"},
    {u"ui.capture.window_hint", u"{window} · Fai clic per catturare · Esc per annullare"},
    {u"ui.capture.dimensions", u"{width} × {height} px"},
    {u"ui.capture.mode_region", u"Area"},
    {u"ui.capture.mode_window", u"Finestra (Tab)"},
    // Shell: text fields at their limit.
    {u"ui.text_limit.cut.one", u"Qui entra solo {limit} carattere; il resto è stato omesso."},
    {u"ui.text_limit.cut.many", u"Qui entrano solo {limit} di caratteri; il resto è stato omesso."},
    {u"ui.text_limit.cut.other", u"Qui entrano solo {limit} caratteri; il resto è stato omesso."},
    // Menu bar tidy.
    {u"module.menubar.state.collapsed", u"Compresso"},
    {u"module.menubar.state.expanded", u"Espanso"},
    // Quick notes.
    {u"module.quicknotes.filled_pages", u"{count}/7 note"},
    // Command palette links.
    {u"module.quicklink.search_for", u"Cerca «{query}» su {link}"},
    // Workspaces.
    {u"module.workspaces.count.apps.one", u"{count} app"},
    {u"module.workspaces.count.apps.many", u"{count} di app"},
    {u"module.workspaces.count.apps.other", u"{count} app"},
    {u"module.workspaces.count.urls.one", u"{count} URL"},
    {u"module.workspaces.count.urls.many", u"{count} di URL"},
    {u"module.workspaces.count.urls.other", u"{count} URL"},
    {u"module.workspaces.count.files.one", u"{count} file"},
    {u"module.workspaces.count.files.many", u"{count} di file"},
    {u"module.workspaces.count.files.other", u"{count} file"},
    {u"module.workspaces.count.layouts.one", u"{count} layout"},
    {u"module.workspaces.count.layouts.many", u"{count} di layout"},
    {u"module.workspaces.count.layouts.other", u"{count} layout"},
    {u"Finder", u"Mostra nella cartella"},
};

// The one key here, ui.onboarding.subtitle, does not occur in kItTexts, so code that reads only
// that table will not find it. Keep the key in one of the two tables: the compiler accepts a
// repeated key, and which row then wins would depend on the reader. "Tredici" is typed by hand and
// matches the 13 module titles in kItTexts, from module.tessel.title to module.recorder.title, so
// adding or dropping a module means rewording this sentence too. Unlike the counted texts it has
// no slot and no plural rows, because its number is fixed.
constexpr TextEntry kItChannelTexts[] = {
    {u"ui.onboarding.subtitle", u"Tredici utilità mirate riunite in un unico, tranquillo spazio di lavoro Linux."},
};

} // namespace

// The return converts the array to TextEntries implicitly, so that type must keep accepting an
// array of TextEntry. kItTexts has internal linkage through the unnamed namespace, which means
// other source files cannot name it and have to come through this function. The table also has
// static storage duration: a result that refers to the rows instead of copying them stays valid
// until the program ends. Moving the table into the function body as a plain local variable would
// break that for such a result.
TextEntries it() { return kItTexts; }
// Neither this function nor it() merges the two Italian tables, so a caller that wants the
// onboarding subtitle along with the other texts has to use both results. The two calls can come
// in either order, because both tables are constexpr and nothing is filled in at run time.
// Swapping the rows behind this function leaves the result of it() untouched.
TextEntries itChannel() { return kItChannelTexts; }

} // namespace qm::QuillmoorLocales
