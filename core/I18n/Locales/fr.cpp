// French texts.
#include "core/I18n/QuillmoorLocales.hpp"

namespace qm::QuillmoorLocales {
namespace {

// Pairs dotted keys with French texts as UTF-16 literals. The key is the contract with the rest of
// the program and stays as it is; the text on its right can be reworded freely. The array takes
// its length from the initializer, so a new entry needs no count changed elsewhere. The compiler
// does not object to a repeated key, so look for the key before adding one. Accented letters stand
// directly in the literals, which means the file must be compiled in the encoding it was saved in,
// or the texts come out garbled.
constexpr TextEntry kFrTexts[] = {
    {u"app.name", u"Quillmoor"},
    {u"app.tagline", u"Suite d'efficacité de luxe Divuz pour Linux"},
    {u"category.windowAndWorkspace.title", u"Fenêtres et espaces de travail"},
    {u"category.inputAndHistory.title", u"Saisie et historique"},
    {u"category.screenAndCapture.title", u"Écran et capture"},
    {u"category.desktopEfficiency.title", u"Efficacité du bureau"},
    {u"module.tessel.title", u"Grille Tessel"},
    {u"module.tessel.subtitle",
     u"Faites glisser ou utilisez des raccourcis pour aligner les fenêtres sur une grille précise"},
    {u"module.quicklink.title", u"Palette de commandes"},
    {u"module.quicklink.subtitle",
     u"Lanceur instantané pour liens, apps, fichiers, calculs, devises et fuseaux horaires"},
    {u"module.clipboard.title", u"Historique du presse-papiers"},
    {u"module.clipboard.subtitle", u"Historique consultable de textes, images, fichiers et couleurs, avec épinglage"},
    {u"module.snippets.title", u"Extraits de texte"},
    {u"module.snippets.subtitle", u"Tapez de courts déclencheurs pour développer des modèles dynamiques partout"},
    {u"module.screenshot.title", u"Capture rapide"},
    {u"module.screenshot.subtitle", u"Capture précise de zone avec annotation et copie instantanées"},
    {u"module.fileshelf.title", u"Étagère à fichiers"},
    {u"module.fileshelf.subtitle",
     u"Zone de dépôt flottante temporaire pour faire glisser des fichiers d'un bureau à l'autre"},
    {u"module.workspaces.title", u"Espaces de travail"},
    {u"module.workspaces.subtitle",
     u"Lancez en un clic des groupes choisis d'apps, d'URL, de fichiers et de dispositions"},
    {u"module.menubar.title", u"Barre de menus épurée"},
    {u"module.menubar.subtitle", u"Masquez et affichez proprement les icônes d'état de la barre de menus"},
    {u"module.alttab.title", u"Sélecteur de fenêtres"},
    {u"module.alttab.subtitle", u"Sélecteur de fenêtres Alt-Tab visuel avec miniatures en direct"},
    {u"module.keepawake.title", u"Rester éveillé"},
    {u"module.keepawake.subtitle",
     u"Empêchez la mise en veille de l'écran et du système à la demande ou avec une minuterie"},
    {u"module.quicknotes.title", u"Notes rapides"},
    {u"module.quicknotes.subtitle", u"7 blocs-notes flottants à code couleur, plus One Thing dans la barre de menus"},
    {u"module.utilities.title", u"Utilitaires de bureau"},
    {u"module.utilities.subtitle", u"Pipette à couleurs, règle d'écran et outils système rapides"},
    {u"module.recorder.title", u"Enregistreur d'écran"},
    {u"module.recorder.subtitle", u"Enregistrement fluide d'une zone ou d'un écran en MP4 ou GIF"},
    {u"ui.control_center.title", u"Centre de contrôle"},
    {u"ui.control_center.active_modules", u"Modules actifs"},
    {u"ui.control_center.enable_all", u"Tout activer"},
    {u"ui.control_center.open_palette", u"Ouvrir la palette de commandes"},
    {u"ui.control_center.settings", u"Paramètres"},
    {u"ui.control_center.quit", u"Quitter Quillmoor"},
    {u"ui.command_palette.placeholder", u"Rechercher commandes, liens, presse-papiers, calculs, devises ou heure..."},
    {u"ui.command_palette.empty", u"Saisissez une commande, un calcul ou un mot-clé"},
    {u"ui.command_palette.no_results", u"Aucune commande correspondante"},
    {u"ui.command_palette.hint_enter", u"Exécuter"},
    {u"ui.command_palette.hint_esc", u"Fermer"},
    {u"ui.settings.title", u"Paramètres"},
    {u"ui.settings.general", u"Général"},
    {u"ui.settings.overview", u"Aperçu"},
    {u"ui.settings.shortcut_not_registered", u"{shortcut} n’est pas actif : le bureau ne l’a pas accepté"},
    {u"ui.settings.modules", u"Modules"},
    {u"ui.settings.shortcuts", u"Raccourcis"},
    {u"ui.settings.language", u"Langue"},
    {u"ui.settings.launch_at_login", u"Lancer à l'ouverture de session"},
    {u"ui.settings.grid_size", u"Dimensions de la grille Tessel"},
    {u"ui.onboarding.welcome", u"Bienvenue dans Quillmoor"},
    {u"ui.onboarding.get_started", u"Commencer"},
    {u"ui.onboarding.continue", u"Continuer"},
    {u"ui.permissions.title", u"Autorisations"},
    {u"ui.permissions.accessibility", u"Contrôle des fenêtres et des entrées"},
    {u"ui.permissions.accessibility_desc",
     u"Requis pour le redimensionnement des fenêtres par Tessel, les extraits et les raccourcis globaux (nécessite X11 "
     u"avec XTest et un gestionnaire de fenêtres EWMH)"},
    {u"ui.permissions.screen_recording", u"Enregistrement de l'écran"},
    {u"ui.permissions.screen_recording_desc",
     u"Requis pour Capture rapide, Enregistreur d'écran et les miniatures de fenêtres"},
    {u"ui.permissions.grant", u"Afficher les prérequis"},
    {u"ui.permissions.granted", u"Accordé"},
    {u"ui.backup.title", u"Sauvegarde portable"},
    {u"ui.backup.export", u"Exporter la sauvegarde (.quillmoor-backup.json)"},
    {u"ui.backup.import", u"Importer une sauvegarde"},
    {u"ui.backup.export_success", u"Sauvegarde enregistrée avec succès"},
    {u"ui.backup.import_success", u"Sauvegarde restaurée avec succès"},
    {u"ui.hud.copied_to_clipboard", u"Copié dans le presse-papiers"},
    {u"ui.settings.shortcut_in_use", u"{shortcut} n’est pas actif : {module} l’utilise"},
    {u"ui.settings.shortcut_refused_advice",
     u"Un autre programme le détient, souvent le gestionnaire de fenêtres. Libérez-le là (le README explique comment "
     u"pour les plus courants), puis désactivez et réactivez le module, ou enregistrez un autre raccourci."},
    {u"ui.hotkey.conflict_toast", u"Conflit de raccourci pour {module} : {shortcut}"},
    {u"ui.hotkey.conflicts_toast", u"Conflits de raccourcis : {list}"},
    {u"ui.permissions.available", u"{permission} est disponible sur ce bureau."},
    {u"ui.permissions.problem.wayland",
     u"Ceci est une session Wayland. Quillmoor a besoin d’une session X11 pour atteindre les fenêtres, les touches et "
     u"l’écran des autres applications ; choisissez une session X11 (Xorg) à la connexion."},
    {u"ui.permissions.problem.no_display",
     u"Aucun affichage X11 n’est disponible. Quillmoor a besoin d’une session X11."},
    {u"ui.permissions.problem.xwayland",
     u"Quillmoor fonctionne sous XWayland dans une session Wayland, où il n’atteint ni les applications Wayland "
     u"natives ni l’écran entier ; choisissez une session X11 (Xorg) à la connexion."},
    {u"ui.permissions.problem.no_xtest",
     u"Le serveur X n’a pas l’extension XTEST, dont Quillmoor a besoin pour coller et taper à votre place."},
    {u"ui.permissions.problem.no_window_manager",
     u"Aucun gestionnaire de fenêtres EWMH n’est lancé : les fenêtres des autres applications ne peuvent être ni "
     u"listées, ni déplacées, ni activées."},
    {u"ui.permissions.problem.screen_unreadable", u"Le serveur X ne permet pas à Quillmoor de lire l’écran."},
    // Shell: settings, backup, launch at login, links.
    {u"ui.settings.importing_backup", u"Importation de la sauvegarde…"},
    {u"ui.settings.change_kept_until_quit",
     u"{problem} La modification reste valable jusqu’à la fermeture de Quillmoor."},
    {u"ui.settings.autostart_not_created", u"Impossible de créer l’entrée de démarrage automatique."},
    {u"ui.settings.autostart_not_removed", u"Impossible de supprimer l’entrée de démarrage automatique."},
    {u"ui.settings.link_not_opened", u"Impossible d’ouvrir {link} : {reason}"},
    // Shell: clipboard history database.
    {u"ui.clipboard_history.off",
     u"L’historique du presse-papiers est désactivé : sa base de données ne peut pas être ouverte"},
    {u"ui.clipboard_history.set_aside",
     u"L’historique du presse-papiers était endommagé ; il est conservé sous {file}"},
    // Shell: window titles.
    {u"ui.control_center.window_title", u"Centre de contrôle Quillmoor"},
    {u"ui.capture.window_title", u"Capture Quillmoor"},
    // Shell: shortcut recorder.
    {u"ui.hotkey_recorder.prompt", u"Appuyez sur le raccourci…"},
    {u"ui.hotkey_recorder.accessible_name", u"Raccourci {shortcut}"},
    // Shell: region and window selector.
    {u"ui.capture.region_hint", u"Faites glisser pour choisir une zone · Échap pour annuler"},
    {u"ui.capture.too_small",
     u"Faites glisser une zone plus grande (au moins 8×8 pt) ou appuyez sur Échap pour annuler"},
    {u"ui.capture.hover_window", u"Survolez une fenêtre"},
    {u"ui.capture.window_hint", u"{window} · Cliquez pour capturer · Échap pour annuler"},
    {u"ui.capture.dimensions", u"{width} × {height} px"},
    {u"ui.capture.mode_region", u"Zone"},
    {u"ui.capture.mode_window", u"Fenêtre (Tab)"},
    // Shell: text fields at their limit.
    {u"ui.text_limit.cut.one", u"Seul {limit} caractère tient ici ; le reste a été omis."},
    {u"ui.text_limit.cut.many", u"Seuls {limit} de caractères tiennent ici ; le reste a été omis."},
    {u"ui.text_limit.cut.other", u"Seuls {limit} caractères tiennent ici ; le reste a été omis."},
    // Menu bar tidy.
    {u"module.menubar.state.collapsed", u"Replié"},
    {u"module.menubar.state.expanded", u"Déplié"},
    // Quick notes.
    {u"module.quicknotes.filled_pages", u"{count}/7 notes"},
    // Command palette links.
    {u"module.quicklink.search_for", u"Rechercher « {query} » sur {link}"},
    // Workspaces.
    {u"module.workspaces.count.apps.one", u"{count} app"},
    {u"module.workspaces.count.apps.many", u"{count} d’apps"},
    {u"module.workspaces.count.apps.other", u"{count} apps"},
    {u"module.workspaces.count.urls.one", u"{count} URL"},
    {u"module.workspaces.count.urls.many", u"{count} d’URL"},
    {u"module.workspaces.count.urls.other", u"{count} URL"},
    {u"module.workspaces.count.files.one", u"{count} fichier"},
    {u"module.workspaces.count.files.many", u"{count} de fichiers"},
    {u"module.workspaces.count.files.other", u"{count} fichiers"},
    {u"module.workspaces.count.layouts.one", u"{count} disposition"},
    {u"module.workspaces.count.layouts.many", u"{count} de dispositions"},
    {u"module.workspaces.count.layouts.other", u"{count} dispositions"},
    {u"Finder", u"Afficher dans le dossier"},
};

// Holds the onboarding subtitle apart from the main table, which has the other onboarding texts
// but not this key. Anyone looking for the subtitle in kFrTexts will not find it there. "Treize"
// is a count written out as a word: it matches the thirteen modules that have a title and subtitle
// in the main table, so adding or dropping a module means rewording this sentence too. Keep at
// least one entry, because standard C++ does not allow an array whose size is deduced from an
// empty initializer.
constexpr TextEntry kFrChannelTexts[] = {
    {u"ui.onboarding.subtitle", u"Treize utilitaires ciblés réunis dans un espace de travail Linux serein."},
};

} // namespace

// Hands out the main French table. The array itself is in the unnamed namespace and cannot be
// named from another source file, so this function is the way to reach it. The return statement
// converts the array to TextEntries, and the array has static storage duration, so its entries and
// literals exist for the whole run of the program. Nothing is built or looked up here, and the
// result is the same on every call.
TextEntries fr() { return kFrTexts; }
// Hands out the separate table with the onboarding subtitle. It returns the same type as fr(), so
// the compiler would not notice if the two were swapped; a caller that took only this result would
// have one text and none of the module, settings or permission texts. The two tables share no key,
// so putting them together in either order gives the same set of texts.
TextEntries frChannel() { return kFrChannelTexts; }

} // namespace qm::QuillmoorLocales
