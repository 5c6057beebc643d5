// Spanish texts.
#include "core/I18n/QuillmoorLocales.hpp"

namespace qm::QuillmoorLocales {
namespace {

// Supplies the Spanish interface texts as a main table and a one-row table, both constant, with
// one function for each at the end of the file. Keys and placeholder names are shared with the
// other languages, while the wording, the order of the placeholders and the number of plural rows
// follow Spanish. A text reaches the screen by way of its key, then the choice of a plural row
// where there is one, then the filling in of the braces. No call here depends on another, since
// the data is fixed at compile time.
constexpr TextEntry kEsTexts[] = {
    {u"app.name", u"Quillmoor"},
    {u"app.tagline", u"Suite de eficiencia de lujo Divuz para Linux"},
    {u"category.windowAndWorkspace.title", u"Ventanas y espacios de trabajo"},
    {u"category.inputAndHistory.title", u"Entrada e historial"},
    {u"category.screenAndCapture.title", u"Pantalla y captura"},
    {u"category.desktopEfficiency.title", u"Eficiencia de escritorio"},
    {u"module.tessel.title", u"Cuadrícula Tessel"},
    {u"module.tessel.subtitle", u"Arrastra o usa atajos para ajustar las ventanas a una cuadrícula de precisión"},
    {u"module.quicklink.title", u"Paleta de comandos"},
    {u"module.quicklink.subtitle",
     u"Lanzador instantáneo de enlaces, apps, archivos, cálculos, divisas y zonas horarias"},
    {u"module.clipboard.title", u"Historial del portapapeles"},
    {u"module.clipboard.subtitle", u"Historial con búsqueda de textos, imágenes, archivos y colores, con fijado"},
    {u"module.snippets.title", u"Fragmentos de texto"},
    {u"module.snippets.subtitle", u"Escribe activadores cortos para expandir plantillas dinámicas en cualquier lugar"},
    {u"module.screenshot.title", u"Captura rápida"},
    {u"module.screenshot.subtitle", u"Captura precisa de regiones con anotación y copia al instante"},
    {u"module.fileshelf.title", u"Estante de archivos"},
    {u"module.fileshelf.subtitle", u"Zona flotante temporal para arrastrar archivos entre escritorios"},
    {u"module.workspaces.title", u"Espacios de trabajo"},
    {u"module.workspaces.subtitle", u"Abre con un clic grupos seleccionados de apps, URL, archivos y diseños"},
    {u"module.menubar.title", u"Barra de menús ordenada"},
    {u"module.menubar.subtitle", u"Oculta y muestra limpiamente los iconos de estado de la barra de menús"},
    {u"module.alttab.title", u"Selector de ventanas"},
    {u"module.alttab.subtitle", u"Selector de ventanas Alt-Tab visual con miniaturas en vivo"},
    {u"module.keepawake.title", u"Mantener despierto"},
    {u"module.keepawake.subtitle", u"Evita la suspensión de la pantalla y del sistema a demanda o con un temporizador"},
    {u"module.quicknotes.title", u"Notas rápidas"},
    {u"module.quicknotes.subtitle", u"7 blocs de notas flotantes por colores, más One Thing en la barra de menús"},
    {u"module.utilities.title", u"Utilidades de escritorio"},
    {u"module.utilities.subtitle", u"Selector de color, regla de pantalla y ayudantes rápidos del sistema"},
    {u"module.recorder.title", u"Grabador de pantalla"},
    {u"module.recorder.subtitle", u"Grabación fluida de una región o de la pantalla en MP4 o GIF"},
    {u"ui.control_center.title", u"Centro de control"},
    {u"ui.control_center.active_modules", u"Módulos activos"},
    {u"ui.control_center.enable_all", u"Activar todo"},
    {u"ui.control_center.open_palette", u"Abrir la paleta de comandos"},
    {u"ui.control_center.settings", u"Ajustes"},
    {u"ui.control_center.quit", u"Salir de Quillmoor"},
    {u"ui.command_palette.placeholder", u"Buscar comandos, enlaces, portapapeles, cálculos, divisas u hora..."},
    {u"ui.command_palette.empty", u"Escribe un comando, un cálculo o una palabra clave"},
    {u"ui.command_palette.no_results", u"No hay comandos coincidentes"},
    {u"ui.command_palette.hint_enter", u"Ejecutar"},
    {u"ui.command_palette.hint_esc", u"Cerrar"},
    {u"ui.settings.title", u"Ajustes"},
    {u"ui.settings.general", u"General"},
    {u"ui.settings.overview", u"Resumen"},
    {u"ui.settings.shortcut_not_registered", u"{shortcut} no está activo: el escritorio no lo aceptó"},
    {u"ui.settings.modules", u"Módulos"},
    {u"ui.settings.shortcuts", u"Atajos"},
    {u"ui.settings.language", u"Idioma"},
    {u"ui.settings.launch_at_login", u"Abrir al iniciar sesión"},
    {u"ui.settings.grid_size", u"Dimensiones de la cuadrícula Tessel"},
    {u"ui.onboarding.welcome", u"Bienvenido a Quillmoor"},
    {u"ui.onboarding.get_started", u"Empezar"},
    {u"ui.onboarding.continue", u"Continuar"},
    {u"ui.permissions.title", u"Permisos"},
    {u"ui.permissions.accessibility", u"Control de ventanas y entrada"},
    {u"ui.permissions.accessibility_desc",
     u"Necesario para redimensionar ventanas con Tessel, los fragmentos y los atajos globales (requiere X11 con XTest "
     u"y un gestor de ventanas EWMH)"},
    {u"ui.permissions.screen_recording", u"Grabación de pantalla"},
    {u"ui.permissions.screen_recording_desc",
     u"Necesario para Captura rápida, Grabador de pantalla y las miniaturas de ventanas"},
    {u"ui.permissions.grant", u"Ver requisitos"},
    {u"ui.permissions.granted", u"Concedido"},
    {u"ui.backup.title", u"Copia de seguridad portátil"},
    {u"ui.backup.export", u"Exportar copia de seguridad (.quillmoor-backup.json)"},
    {u"ui.backup.import", u"Importar copia de seguridad"},
    {u"ui.backup.export_success", u"Copia de seguridad guardada correctamente"},
    {u"ui.backup.import_success", u"Copia de seguridad restaurada correctamente"},
    {u"ui.hud.copied_to_clipboard", u"Copiado al portapapeles"},
    {u"ui.settings.shortcut_in_use", u"{shortcut} no está activo: lo usa {module}"},
    {u"ui.settings.shortcut_refused_advice",
     u"Otro programa lo tiene, a menudo el gestor de ventanas. Libéralo allí (el README explica cómo en los más "
     u"comunes), luego desactiva y vuelve a activar el módulo, o graba otro atajo."},
    {u"ui.hotkey.conflict_toast", u"Conflicto de atajo en {module}: {shortcut}"},
    {u"ui.hotkey.conflicts_toast", u"Conflictos de atajos: {list}"},
    {u"ui.permissions.available", u"{permission} está disponible en este escritorio."},
    {u"ui.permissions.problem.wayland",
     u"Esta es una sesión de Wayland. Quillmoor necesita una sesión X11 para llegar a las ventanas, las teclas y la "
     u"pantalla de otras aplicaciones; elige una sesión X11 (Xorg) al iniciar sesión."},
    {u"ui.permissions.problem.no_display",
     u"No hay ninguna pantalla X11 disponible. Quillmoor necesita una sesión X11."},
    {u"ui.permissions.problem.xwayland",
     u"Quillmoor se ejecuta con XWayland en una sesión de Wayland, donde no puede llegar a las aplicaciones nativas de "
     u"Wayland ni a toda la pantalla; elige una sesión X11 (Xorg) al iniciar sesión."},
    {u"ui.permissions.problem.no_xtest",
     u"Al servidor X le falta la extensión XTEST, que Quillmoor necesita para pegar y escribir por ti."},
    {u"ui.permissions.problem.no_window_manager",
     u"No se está ejecutando ningún gestor de ventanas EWMH, así que las ventanas de otras aplicaciones no se pueden "
     u"listar, mover ni activar."},
    {u"ui.permissions.problem.screen_unreadable", u"El servidor X no permite que Quillmoor lea la pantalla."},
    // Shell: settings, backup, launch at login, links.
    {u"ui.settings.importing_backup", u"Importando la copia de seguridad…"},
    {u"ui.settings.change_kept_until_quit", u"{problem} El cambio se mantiene hasta que Quillmoor se cierre."},
    {u"ui.settings.autostart_not_created", u"No se pudo crear la entrada de inicio automático."},
    {u"ui.settings.autostart_not_removed", u"No se pudo quitar la entrada de inicio automático."},
    {u"ui.settings.link_not_opened", u"No se pudo abrir {link}: {reason}"},
    // Shell: clipboard history database.
    {u"ui.clipboard_history.off",
     u"El historial del portapapeles está desactivado: no se puede abrir su base de datos"},
    {u"ui.clipboard_history.set_aside", u"El historial del portapapeles estaba dañado; se conserva como {file}"},
    // Shell: window titles.
    {u"ui.control_center.window_title", u"Centro de control de Quillmoor"},
    {u"ui.capture.window_title", u"Captura de Quillmoor"},
    // Shell: shortcut recorder.
    {u"ui.hotkey_recorder.prompt", u"Pulsa el atajo…"},
    {u"ui.hotkey_recorder.accessible_name", u"Atajo {shortcut}"},
    // Shell: region and window selector.
    {u"ui.capture.region_hint", u"Arrastra para seleccionar una región · Esc para cancelar"},
    {u"ui.capture.too_small", u"Arrastra una región mayor (al menos 8×8 pt) o pulsa Esc para cancelar"},
    {u"ui.capture.hover_window", u"Pasa el puntero sobre una ventana"},
    {u"ui.capture.window_hint", u"{window} · Haz clic para capturar · Esc para cancelar"},
    {u"ui.capture.dimensions", u"{width} × {height} px"},
    {u"ui.capture.mode_region", u"Región"},
    {u"ui.capture.mode_window", u"Ventana (Tab)"},
    // Shell: text fields at their limit.
    {u"ui.text_limit.cut.one", u"Aquí solo cabe {limit} carácter; el resto se ha omitido."},
    {u"ui.text_limit.cut.many", u"Aquí solo caben {limit} de caracteres; el resto se ha omitido."},
    {u"ui.text_limit.cut.other", u"Aquí solo caben {limit} caracteres; el resto se ha omitido."},
    // Menu bar tidy.
    {u"module.menubar.state.collapsed", u"Contraído"},
    {u"module.menubar.state.expanded", u"Expandido"},
    // Quick notes.
    {u"module.quicknotes.filled_pages", u"{count}/7 notas"},
    // Command palette links.
    {u"module.quicklink.search_for", u"Buscar «{query}» en {link}"},
    // Workspaces.
    {u"module.workspaces.count.apps.one", u"{count} app"},
    {u"module.workspaces.count.apps.many", u"{count} de apps"},
    {u"module.workspaces.count.apps.other", u"{count} apps"},
    {u"module.workspaces.count.urls.one", u"{count} URL"},
    {u"module.workspaces.count.urls.many", u"{count} de URL"},
    {u"module.workspaces.count.urls.other", u"{count} URL"},
    {u"module.workspaces.count.files.one", u"{count} archivo"},
    {u"module.workspaces.count.files.many", u"{count} de archivos"},
    {u"module.workspaces.count.files.other", u"{count} archivos"},
    {u"module.workspaces.count.layouts.one", u"{count} diseño"},
    {u"module.workspaces.count.layouts.many", u"{count} de diseños"},
    {u"module.workspaces.count.layouts.other", u"{count} diseños"},
    {u"Finder", u"Mostrar en la carpeta"},
};

// "Trece" is a fixed word that agrees with the thirteen modules titled in kEsTexts, so a change in
// their number has to be made here as well. The row's key is found in this table and not in
// kEsTexts. The table cannot be left empty: with no size given, the array takes its length from
// its rows and needs at least one.
constexpr TextEntry kEsChannelTexts[] = {
    {u"ui.onboarding.subtitle", u"Trece utilidades enfocadas, unidas en un sereno espacio de trabajo Linux."},
};

} // namespace

// Lies after the end of the unnamed namespace, which gives it external linkage, unlike the table
// it returns. The length comes from the array's own type, so rows can be added or removed above
// without touching this line.
TextEntries es() { return kEsTexts; }
// Returns its row separately from es(), so a reader of the Spanish texts needs both calls to reach
// each key. The lists do not overlap, and either may be read first.
TextEntries esChannel() { return kEsChannelTexts; }

} // namespace qm::QuillmoorLocales
