// Polish texts.
#include "core/I18n/QuillmoorLocales.hpp"

namespace qm::QuillmoorLocales {
namespace {

// Polish wording, with counted texts in four forms because the noun changes with the number. By
// the usual CLDR rules 1 takes .one ("1 plik"); whole numbers ending in 2 to 4, except 12 to 14,
// take .few ("3 pliki", "22 pliki"); other whole numbers take .many ("0 plików", "12 plików", "21
// plików"); fractions take .other ("1,5 pliku"). For apps .many and .other read the same,
// "aplikacji", yet both rows stay so that each category has its own key. In ui.text_limit.cut the
// verb changes too: "Zmieszczą" for .few, "Zmieści" for the others.
constexpr TextEntry kPlTexts[] = {
    {u"app.name", u"Quillmoor"},
    {u"app.tagline", u"Luksusowy pakiet wydajności Divuz dla Linuksa"},
    {u"category.windowAndWorkspace.title", u"Okna i obszary robocze"},
    {u"category.inputAndHistory.title", u"Wprowadzanie i historia"},
    {u"category.screenAndCapture.title", u"Ekran i przechwytywanie"},
    {u"category.desktopEfficiency.title", u"Wydajność pulpitu"},
    {u"module.tessel.title", u"Siatka Tessel"},
    {u"module.tessel.subtitle", u"Przeciągnij lub użyj skrótów, aby przyciągać okna do precyzyjnej siatki"},
    {u"module.quicklink.title", u"Paleta poleceń"},
    {u"module.quicklink.subtitle",
     u"Błyskawiczny program uruchamiający dla linków, aplikacji, plików, obliczeń, walut i stref czasowych"},
    {u"module.clipboard.title", u"Historia schowka"},
    {u"module.clipboard.subtitle", u"Przeszukiwalna historia tekstów, obrazów, plików i kolorów z przypinaniem"},
    {u"module.snippets.title", u"Fragmenty tekstu"},
    {u"module.snippets.subtitle", u"Wpisuj krótkie wyzwalacze, aby wszędzie rozwijać dynamiczne szablony"},
    {u"module.screenshot.title", u"Szybki zrzut"},
    {u"module.screenshot.subtitle", u"Precyzyjne przechwytywanie obszaru z natychmiastowymi adnotacjami i kopiowaniem"},
    {u"module.fileshelf.title", u"Półka na pliki"},
    {u"module.fileshelf.subtitle", u"Tymczasowa pływająca strefa upuszczania do przeciągania plików między pulpitami"},
    {u"module.workspaces.title", u"Obszary robocze"},
    {u"module.workspaces.subtitle",
     u"Uruchamiaj jednym kliknięciem wybrane grupy aplikacji, adresów URL, plików i układów"},
    {u"module.menubar.title", u"Porządek na pasku menu"},
    {u"module.menubar.subtitle", u"Starannie ukrywaj i pokazuj ikony stanu na pasku menu"},
    {u"module.alttab.title", u"Przełącznik okien"},
    {u"module.alttab.subtitle", u"Wizualny przełącznik okien Alt-Tab z podglądem na żywo"},
    {u"module.keepawake.title", u"Nie usypiaj"},
    {u"module.keepawake.subtitle", u"Zapobiegaj uśpieniu ekranu i systemu na żądanie lub według minutnika"},
    {u"module.quicknotes.title", u"Szybkie notatki"},
    {u"module.quicknotes.subtitle", u"7 pływających notatników oznaczonych kolorami oraz One Thing na pasku menu"},
    {u"module.utilities.title", u"Narzędzia pulpitu"},
    {u"module.utilities.subtitle", u"Próbnik kolorów, linijka ekranowa i szybkie narzędzia systemowe"},
    {u"module.recorder.title", u"Rejestrator ekranu"},
    {u"module.recorder.subtitle", u"Płynne nagrywanie obszaru lub ekranu do MP4 lub GIF"},
    {u"ui.control_center.title", u"Centrum sterowania"},
    {u"ui.control_center.active_modules", u"Aktywne moduły"},
    {u"ui.control_center.enable_all", u"Włącz wszystkie"},
    {u"ui.control_center.open_palette", u"Otwórz paletę poleceń"},
    {u"ui.control_center.settings", u"Ustawienia"},
    {u"ui.control_center.quit", u"Zakończ Quillmoor"},
    {u"ui.command_palette.placeholder", u"Szukaj poleceń, linków, schowka, obliczeń, walut lub czasu..."},
    {u"ui.command_palette.empty", u"Wpisz polecenie, obliczenie lub słowo kluczowe"},
    {u"ui.command_palette.no_results", u"Brak pasujących poleceń"},
    {u"ui.command_palette.hint_enter", u"Uruchom"},
    {u"ui.command_palette.hint_esc", u"Zamknij"},
    {u"ui.settings.title", u"Ustawienia"},
    {u"ui.settings.general", u"Ogólne"},
    {u"ui.settings.overview", u"Przegląd"},
    {u"ui.settings.shortcut_not_registered", u"{shortcut} nie jest aktywny: pulpit nie przyjął tego skrótu"},
    {u"ui.settings.modules", u"Moduły"},
    {u"ui.settings.shortcuts", u"Skróty"},
    {u"ui.settings.language", u"Język"},
    {u"ui.settings.launch_at_login", u"Uruchamiaj przy logowaniu"},
    {u"ui.settings.grid_size", u"Wymiary siatki Tessel"},
    {u"ui.onboarding.welcome", u"Witamy w Quillmoor"},
    {u"ui.onboarding.get_started", u"Rozpocznij"},
    {u"ui.onboarding.continue", u"Dalej"},
    {u"ui.permissions.title", u"Uprawnienia"},
    {u"ui.permissions.accessibility", u"Sterowanie oknami i wprowadzaniem"},
    {u"ui.permissions.accessibility_desc",
     u"Wymagane do zmiany rozmiaru okien w Tessel, fragmentów tekstu i globalnych skrótów (potrzebny X11 z XTest i "
     u"menedżer okien EWMH)"},
    {u"ui.permissions.screen_recording", u"Nagrywanie ekranu"},
    {u"ui.permissions.screen_recording_desc", u"Wymagane do Szybkiego zrzutu, Rejestratora ekranu i miniatur okien"},
    {u"ui.permissions.grant", u"Pokaż wymagania"},
    {u"ui.permissions.granted", u"Przyznano"},
    {u"ui.backup.title", u"Przenośna kopia zapasowa"},
    {u"ui.backup.export", u"Eksportuj kopię zapasową (.quillmoor-backup.json)"},
    {u"ui.backup.import", u"Importuj kopię zapasową"},
    {u"ui.backup.export_success", u"Kopia zapasowa została zapisana"},
    {u"ui.backup.import_success", u"Kopia zapasowa została przywrócona"},
    {u"ui.hud.copied_to_clipboard", u"Skopiowano do schowka"},
    {u"ui.settings.shortcut_in_use", u"{shortcut} nie jest aktywny: używa go {module}"},
    {u"ui.settings.shortcut_refused_advice",
     u"Zajmuje go inny program, często menedżer okien. Zwolnij go tam (README pokazuje, jak w popularnych), a potem "
     u"wyłącz i włącz moduł ponownie albo nagraj inny skrót."},
    {u"ui.hotkey.conflict_toast", u"Konflikt skrótu w {module}: {shortcut}"},
    {u"ui.hotkey.conflicts_toast", u"Konflikty skrótów: {list}"},
    {u"ui.permissions.available", u"{permission} jest dostępne na tym pulpicie."},
    {u"ui.permissions.problem.wayland",
     u"To jest sesja Wayland. Quillmoor potrzebuje sesji X11, aby sięgać do okien, klawiszy i ekranu innych aplikacji; "
     u"przy logowaniu wybierz sesję X11 (Xorg)."},
    {u"ui.permissions.problem.no_display", u"Brak dostępnego ekranu X11. Quillmoor potrzebuje sesji X11."},
    {u"ui.permissions.problem.xwayland",
     u"Quillmoor działa pod XWayland w sesji Wayland, gdzie nie sięga do natywnych aplikacji Wayland ani do całego "
     u"ekranu; przy logowaniu wybierz sesję X11 (Xorg)."},
    {u"ui.permissions.problem.no_xtest",
     u"Serwer X nie ma rozszerzenia XTEST, którego Quillmoor potrzebuje, aby wklejać i pisać za ciebie."},
    {u"ui.permissions.problem.no_window_manager",
     u"Nie działa żaden menedżer okien EWMH, więc okien innych aplikacji nie można wyświetlić, przenieść ani "
     u"aktywować."},
    {u"ui.permissions.problem.screen_unreadable", u"Serwer X nie pozwala Quillmoor odczytać ekranu."},
    // Shell: settings, backup, launch at login, links.
    {u"ui.settings.importing_backup", u"Importowanie kopii zapasowej…"},
    {u"ui.settings.change_kept_until_quit", u"{problem} Zmiana obowiązuje do zamknięcia Quillmoor."},
    {u"ui.settings.autostart_not_created", u"Nie udało się utworzyć wpisu autostartu."},
    {u"ui.settings.autostart_not_removed", u"Nie udało się usunąć wpisu autostartu."},
    {u"ui.settings.link_not_opened", u"Nie można otworzyć {link}: {reason}"},
    // Shell: clipboard history database.
    {u"ui.clipboard_history.off", u"Historia schowka jest wyłączona: nie można otworzyć jej bazy danych"},
    {u"ui.clipboard_history.set_aside", u"Historia schowka była uszkodzona; zachowano ją jako {file}"},
    // Shell: window titles.
    {u"ui.control_center.window_title", u"Centrum sterowania Quillmoor"},
    {u"ui.capture.window_title", u"Przechwytywanie Quillmoor"},
    // Shell: shortcut recorder.
    {u"ui.hotkey_recorder.prompt", u"Naciśnij skrót…"},
    {u"ui.hotkey_recorder.accessible_name", u"Skrót {shortcut}"},
    // Shell: region and window selector.
    {u"ui.capture.region_hint", u"Przeciągnij, aby zaznaczyć obszar · Esc, aby anulować"},
    {u"ui.capture.too_small", u"Przeciągnij większy obszar (co najmniej 8×8 pt) lub naciśnij Esc, aby anulować"},
    {u"ui.capture.hover_window", u"Wskaż okno"},
    {u"ui.capture.window_hint", u"{window} · Kliknij, aby przechwycić · Esc, aby anulować"},
    {u"ui.capture.dimensions", u"{width} × {height} px"},
    {u"ui.capture.mode_region", u"Obszar"},
    {u"ui.capture.mode_window", u"Okno (Tab)"},
    // Shell: text fields at their limit.
    {u"ui.text_limit.cut.one", u"Zmieści się tu tylko {limit} znak; resztę pominięto."},
    {u"ui.text_limit.cut.few", u"Zmieszczą się tu tylko {limit} znaki; resztę pominięto."},
    {u"ui.text_limit.cut.many", u"Zmieści się tu tylko {limit} znaków; resztę pominięto."},
    {u"ui.text_limit.cut.other", u"Zmieści się tu tylko {limit} znaku; resztę pominięto."},
    // Menu bar tidy.
    {u"module.menubar.state.collapsed", u"Zwinięte"},
    {u"module.menubar.state.expanded", u"Rozwinięte"},
    // Quick notes.
    {u"module.quicknotes.filled_pages", u"{count}/7 notatek"},
    // Command palette links.
    {u"module.quicklink.search_for", u"Szukaj „{query}” w {link}"},
    // Workspaces.
    {u"module.workspaces.count.apps.one", u"{count} aplikacja"},
    {u"module.workspaces.count.apps.few", u"{count} aplikacje"},
    {u"module.workspaces.count.apps.many", u"{count} aplikacji"},
    {u"module.workspaces.count.apps.other", u"{count} aplikacji"},
    {u"module.workspaces.count.urls.one", u"{count} adres URL"},
    {u"module.workspaces.count.urls.few", u"{count} adresy URL"},
    {u"module.workspaces.count.urls.many", u"{count} adresów URL"},
    {u"module.workspaces.count.urls.other", u"{count} adresu URL"},
    {u"module.workspaces.count.files.one", u"{count} plik"},
    {u"module.workspaces.count.files.few", u"{count} pliki"},
    {u"module.workspaces.count.files.many", u"{count} plików"},
    {u"module.workspaces.count.files.other", u"{count} pliku"},
    {u"module.workspaces.count.layouts.one", u"{count} układ"},
    {u"module.workspaces.count.layouts.few", u"{count} układy"},
    {u"module.workspaces.count.layouts.many", u"{count} układów"},
    {u"module.workspaces.count.layouts.other", u"{count} układu"},
    {u"Finder", u"Pokaż w folderze"},
};

// Polish text for ui.onboarding.subtitle, a key that kPlTexts does not contain, so a lookup there
// alone finds nothing for it. The sentence says "Trzynaście", in step with the 13 module titles in
// the main table, and the noun form depends on that number: 13 calls for the genitive plural
// "narzędzi", whereas 22 would need "narzędzia". A changed module count can therefore mean
// changing the grammar, not just swapping the numeral. The array must keep at least one row, since
// C++ does not allow one of length zero.
constexpr TextEntry kPlChannelTexts[] = {
    {u"ui.onboarding.subtitle", u"Trzynaście skupionych narzędzi w jednym spokojnym obszarze roboczym Linuksa."},
};

} // namespace

// Exposes the file-local Polish table with its length deduced from the rows, so translations can
// be added or removed without touching this line. Placeholders are named, which lets the wording
// put them where Polish grammar wants them: ui.hotkey.conflict_toast has {module} before
// {shortcut}, while ui.settings.shortcut_in_use has them the other way round. Module names quoted
// inside sentences are declined, as "Szybki zrzut" becoming "Szybkiego zrzutu" in
// ui.permissions.screen_recording_desc, so renaming a module title means correcting those
// sentences by hand.
TextEntries pl() { return kPlTexts; }
// Gives out the separate onboarding row; pl() does not include it. The array behind it has static
// storage duration, so the result does not depend on anything created during the call, and
// repeated calls yield the same text.
TextEntries plChannel() { return kPlChannelTexts; }

} // namespace qm::QuillmoorLocales
