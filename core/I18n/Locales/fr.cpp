// French texts.
#include "core/I18n/QuillmoorLocales.hpp"

namespace qm::QuillmoorLocales {
namespace {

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
    {u"module.recorder.export_title", u"Exporter l'enregistrement"},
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
    {u"ui.storage.no_room",
     u"{file} n’a pas la place pour ceci : il contient au plus {size}. Raccourcissez-le ou supprimez d’abord quelque "
     u"chose."},
    {u"ui.hud.copied_to_clipboard", u"Copié dans le presse-papiers"},
    {u"ui.clipboard.pinned_fill_limit",
     u"Les éléments épinglés remplissent la limite de l’historique : les nouvelles copies ne sont pas "
     u"conservées tant que vous n’augmentez pas la limite ou ne désépinglez pas d’éléments."},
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
    {u"ui.storage.set_aside", u"{file} était inutilisable ; il est conservé sous le nom {copy}"},
    {u"ui.startup.no_x11_display", u"Quillmoor a besoin d’un affichage X11 : DISPLAY n’est pas défini."},
    {u"ui.startup.x11_display_unreachable", u"Quillmoor a besoin d’un affichage X11 et ne peut pas ouvrir {display}."},
    {u"ui.startup.platform_not_x11", u"Quillmoor a besoin d’un affichage X11 ; la plateforme {platform} n’est pas X11."},
    {u"Finder", u"Afficher dans le dossier"},
};

constexpr TextEntry kFrChannelTexts[] = {
    {u"ui.onboarding.subtitle", u"Treize utilitaires ciblés réunis dans un espace de travail Linux serein."},
};

} // namespace

TextEntries fr() { return kFrTexts; }
TextEntries frChannel() { return kFrChannelTexts; }

} // namespace qm::QuillmoorLocales
