// Portuguese texts.
#include "core/I18n/QuillmoorLocales.hpp"

namespace qm::QuillmoorLocales {
namespace {

constexpr TextEntry kPtTexts[] = {
    {u"app.name", u"Quillmoor"},
    {u"app.tagline", u"Suíte de eficiência de luxo Divuz para Linux"},
    {u"category.windowAndWorkspace.title", u"Janelas e espaços de trabalho"},
    {u"category.inputAndHistory.title", u"Entrada e histórico"},
    {u"category.screenAndCapture.title", u"Tela e captura"},
    {u"category.desktopEfficiency.title", u"Eficiência na área de trabalho"},
    {u"module.tessel.title", u"Grade Tessel"},
    {u"module.tessel.subtitle", u"Arraste ou use atalhos para encaixar janelas em uma grade de precisão"},
    {u"module.quicklink.title", u"Paleta de comandos"},
    {u"module.quicklink.subtitle",
     u"Inicializador instantâneo para links, apps, arquivos, cálculos, moedas e fusos horários"},
    {u"module.clipboard.title", u"Histórico da área de transferência"},
    {u"module.clipboard.subtitle", u"Histórico pesquisável de textos, imagens, arquivos e cores, com fixação"},
    {u"module.snippets.title", u"Trechos de texto"},
    {u"module.snippets.subtitle", u"Digite gatilhos curtos para expandir modelos dinâmicos em qualquer lugar"},
    {u"module.screenshot.title", u"Captura rápida"},
    {u"module.screenshot.subtitle", u"Captura precisa de regiões com anotação e cópia instantâneas"},
    {u"module.fileshelf.title", u"Prateleira de arquivos"},
    {u"module.fileshelf.subtitle", u"Zona flutuante temporária para arrastar arquivos entre áreas de trabalho"},
    {u"module.workspaces.title", u"Espaços de trabalho"},
    {u"module.workspaces.subtitle", u"Abra com um clique grupos selecionados de apps, URLs, arquivos e layouts"},
    {u"module.menubar.title", u"Barra de menus organizada"},
    {u"module.menubar.subtitle", u"Oculte e mostre com clareza os ícones de status da barra de menus"},
    {u"module.alttab.title", u"Alternador de janelas"},
    {u"module.alttab.subtitle", u"Alternador de janelas Alt-Tab visual com miniaturas ao vivo"},
    {u"module.keepawake.title", u"Manter ativo"},
    {u"module.keepawake.subtitle", u"Impeça a suspensão da tela e do sistema sob demanda ou com um temporizador"},
    {u"module.quicknotes.title", u"Notas rápidas"},
    {u"module.quicknotes.subtitle", u"7 blocos de rascunho flutuantes com cores, mais o One Thing na barra de menus"},
    {u"module.utilities.title", u"Utilitários da área de trabalho"},
    {u"module.utilities.subtitle", u"Seletor de cores, régua de tela e ajudantes rápidos do sistema"},
    {u"module.recorder.title", u"Gravador de tela"},
    {u"module.recorder.subtitle", u"Gravação suave de uma região ou da tela em MP4 ou GIF"},
    {u"ui.control_center.title", u"Central de controle"},
    {u"ui.control_center.active_modules", u"Módulos ativos"},
    {u"ui.control_center.enable_all", u"Ativar todos"},
    {u"ui.control_center.open_palette", u"Abrir paleta de comandos"},
    {u"ui.control_center.settings", u"Configurações"},
    {u"ui.control_center.quit", u"Sair do Quillmoor"},
    {u"ui.command_palette.placeholder",
     u"Pesquise comandos, links, área de transferência, cálculos, moedas ou horários..."},
    {u"ui.command_palette.empty", u"Digite um comando, um cálculo ou uma palavra-chave"},
    {u"ui.command_palette.no_results", u"Nenhum comando correspondente"},
    {u"ui.command_palette.hint_enter", u"Executar"},
    {u"ui.command_palette.hint_esc", u"Fechar"},
    {u"ui.settings.title", u"Configurações"},
    {u"ui.settings.general", u"Geral"},
    {u"ui.settings.overview", u"Visão geral"},
    {u"ui.settings.shortcut_not_registered", u"{shortcut} não está ativo: o ambiente de trabalho não o aceitou"},
    {u"ui.settings.modules", u"Módulos"},
    {u"ui.settings.shortcuts", u"Atalhos"},
    {u"ui.settings.language", u"Idioma"},
    {u"ui.settings.launch_at_login", u"Abrir ao iniciar sessão"},
    {u"ui.settings.grid_size", u"Dimensões da grade Tessel"},
    {u"ui.onboarding.welcome", u"Bem-vindo ao Quillmoor"},
    {u"ui.onboarding.get_started", u"Começar"},
    {u"ui.onboarding.continue", u"Continuar"},
    {u"ui.permissions.title", u"Permissões"},
    {u"ui.permissions.accessibility", u"Controle de janelas e entrada"},
    {u"ui.permissions.accessibility_desc",
     u"Necessário para redimensionar janelas com o Tessel, trechos e atalhos globais (requer X11 com XTest e um "
     u"gerenciador de janelas EWMH)"},
    {u"ui.permissions.screen_recording", u"Gravação de tela"},
    {u"ui.permissions.screen_recording_desc",
     u"Necessário para Captura rápida, Gravador de tela e miniaturas de janelas"},
    {u"ui.permissions.grant", u"Mostrar requisitos"},
    {u"ui.permissions.granted", u"Concedido"},
    {u"ui.backup.title", u"Backup portátil"},
    {u"ui.backup.export", u"Exportar backup (.quillmoor-backup.json)"},
    {u"ui.backup.import", u"Importar backup"},
    {u"ui.backup.export_success", u"Backup salvo com sucesso"},
    {u"ui.backup.import_success", u"Backup restaurado com sucesso"},
    {u"ui.hud.copied_to_clipboard", u"Copiado para a área de transferência"},
    {u"ui.settings.shortcut_in_use", u"{shortcut} não está ativo: {module} usa-o"},
    {u"ui.settings.shortcut_refused_advice",
     u"Outro programa ocupa-o, muitas vezes o gestor de janelas. Liberte-o aí (o README mostra como nos mais comuns), "
     u"depois desative e volte a ativar o módulo, ou grave outro atalho."},
    {u"ui.hotkey.conflict_toast", u"Conflito de atalho em {module}: {shortcut}"},
    {u"ui.hotkey.conflicts_toast", u"Conflitos de atalhos: {list}"},
    {u"ui.permissions.available", u"{permission} está disponível neste ambiente de trabalho."},
    {u"ui.permissions.problem.wayland",
     u"Esta é uma sessão Wayland. O Quillmoor precisa de uma sessão X11 para chegar às janelas, às teclas e ao ecrã de "
     u"outras aplicações; escolha uma sessão X11 (Xorg) ao iniciar sessão."},
    {u"ui.permissions.problem.no_display",
     u"Não há nenhum ecrã X11 disponível. O Quillmoor precisa de uma sessão X11."},
    {u"ui.permissions.problem.xwayland",
     u"O Quillmoor corre sob XWayland numa sessão Wayland, onde não chega às aplicações Wayland nativas nem ao ecrã "
     u"inteiro; escolha uma sessão X11 (Xorg) ao iniciar sessão."},
    {u"ui.permissions.problem.no_xtest",
     u"Falta ao servidor X a extensão XTEST, de que o Quillmoor precisa para colar e escrever por si."},
    {u"ui.permissions.problem.no_window_manager",
     u"Não está a correr nenhum gestor de janelas EWMH, por isso as janelas de outras aplicações não podem ser "
     u"listadas, movidas nem ativadas."},
    {u"ui.permissions.problem.screen_unreadable", u"O servidor X não deixa o Quillmoor ler o ecrã."},
    // Shell: settings, backup, launch at login, links.
    {u"ui.settings.importing_backup", u"Importando o backup…"},
    {u"ui.settings.change_kept_until_quit", u"{problem} A alteração vale até o Quillmoor ser encerrado."},
    {u"ui.settings.autostart_not_created", u"Não foi possível criar a entrada de início automático."},
    {u"ui.settings.autostart_not_removed", u"Não foi possível remover a entrada de início automático."},
    {u"ui.settings.link_not_opened", u"Não foi possível abrir {link}: {reason}"},
    // Shell: clipboard history database.
    {u"ui.clipboard_history.off",
     u"O histórico da área de transferência está desativado: não é possível abrir o banco de dados"},
    {u"ui.clipboard_history.set_aside",
     u"O histórico da área de transferência estava danificado; foi guardado como {file}"},
    // Shell: window titles.
    {u"ui.control_center.window_title", u"Central de Controle do Quillmoor"},
    {u"ui.capture.window_title", u"Captura do Quillmoor"},
    // Shell: shortcut recorder.
    {u"ui.hotkey_recorder.prompt", u"Pressione o atalho…"},
    {u"ui.hotkey_recorder.accessible_name", u"Atalho {shortcut}"},
    // Shell: region and window selector.
    {u"ui.capture.region_hint", u"Arraste para selecionar a região · Esc para cancelar"},
    {u"ui.capture.too_small", u"Arraste uma região maior (pelo menos 8×8 pt) ou pressione Esc para cancelar"},
    {u"ui.capture.hover_window", u"Passe o ponteiro sobre uma janela"},
    {u"ui.capture.window_hint", u"{window} · Clique para capturar · Esc para cancelar"},
    {u"ui.capture.dimensions", u"{width} × {height} px"},
    {u"ui.capture.mode_region", u"Região"},
    {u"ui.capture.mode_window", u"Janela (Tab)"},
    // Shell: text fields at their limit.
    {u"ui.text_limit.cut.one", u"Só cabe {limit} caractere aqui; o restante foi omitido."},
    {u"ui.text_limit.cut.many", u"Só cabem {limit} de caracteres aqui; o restante foi omitido."},
    {u"ui.text_limit.cut.other", u"Só cabem {limit} caracteres aqui; o restante foi omitido."},
    // Menu bar tidy.
    {u"module.menubar.state.collapsed", u"Recolhido"},
    {u"module.menubar.state.expanded", u"Expandido"},
    // Quick notes.
    {u"module.quicknotes.filled_pages", u"{count}/7 notas"},
    // Command palette links.
    {u"module.quicklink.search_for", u"Pesquisar “{query}” em {link}"},
    // Workspaces.
    {u"module.workspaces.count.apps.one", u"{count} app"},
    {u"module.workspaces.count.apps.many", u"{count} de apps"},
    {u"module.workspaces.count.apps.other", u"{count} apps"},
    {u"module.workspaces.count.urls.one", u"{count} URL"},
    {u"module.workspaces.count.urls.many", u"{count} de URLs"},
    {u"module.workspaces.count.urls.other", u"{count} URLs"},
    {u"module.workspaces.count.files.one", u"{count} arquivo"},
    {u"module.workspaces.count.files.many", u"{count} de arquivos"},
    {u"module.workspaces.count.files.other", u"{count} arquivos"},
    {u"module.workspaces.count.layouts.one", u"{count} layout"},
    {u"module.workspaces.count.layouts.many", u"{count} de layouts"},
    {u"module.workspaces.count.layouts.other", u"{count} layouts"},
    {u"Finder", u"Mostrar na pasta"},
};

// Carries the Portuguese ui.onboarding.subtitle, which has no row in kPtTexts; adding it there too
// would leave two wordings of one key to keep in step. "Treze" is part of the sentence and agrees
// with the 13 module title rows above, so it has to be revised by hand when a module is added or
// removed. As with any C++ array, at least one row must remain for the declaration to compile.
constexpr TextEntry kPtChannelTexts[] = {
    {u"ui.onboarding.subtitle", u"Treze utilitários focados, reunidos em um tranquilo espaço de trabalho Linux."},
};

} // namespace

// The only route from other source files to kPtTexts, which the unnamed namespace keeps local to
// this one. The table is built at compile time, so calling this during another file's static
// initialization is fine, and the rows outlive whatever the caller does with the result. Some
// texts embed a whole sentence through a placeholder: {problem} in
// ui.settings.change_kept_until_quit is followed by a space and a capital, so the value put there
// has to bring its own full stop, as "Não foi possível criar a entrada de início automático."
// does.
TextEntries pt() { return kPtTexts; }
// Supplies the onboarding subtitle on its own, since pt() returns just the main table. Further
// rows added to kPtChannelTexts are picked up here without any change, because the array's size is
// taken from its initializer.
TextEntries ptChannel() { return kPtChannelTexts; }

} // namespace qm::QuillmoorLocales
