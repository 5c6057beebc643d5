// Russian texts.
#include "core/I18n/QuillmoorLocales.hpp"

namespace qm::QuillmoorLocales {
namespace {

// Russian wording under the program's text keys, fixed at compile time. Names in braces such as
// {shortcut} or {reason} are slots for values: a sentence may move them but must keep their
// spelling. Counted nouns have four forms, which follow the CLDR plural categories: 1 and 21 take
// .one (приложение), 3 takes .few (приложения), 5 and 11 take .many (приложений), and 1.5 takes
// .other. The notes counter has one form because its noun follows the fixed 7, as in 3/7 заметок.
// Text put into {problem} must bring its own full stop, since only a space follows.
constexpr TextEntry kRuTexts[] = {
    {u"app.name", u"Quillmoor"},
    {u"app.tagline", u"Divuz — роскошный набор инструментов продуктивности для Linux"},
    {u"category.windowAndWorkspace.title", u"Окна и рабочие пространства"},
    {u"category.inputAndHistory.title", u"Ввод и история"},
    {u"category.screenAndCapture.title", u"Экран и захват"},
    {u"category.desktopEfficiency.title", u"Эффективность рабочего стола"},
    {u"module.tessel.title", u"Сетка Tessel"},
    {u"module.tessel.subtitle",
     u"Перетаскивайте окна или нажимайте горячие клавиши, чтобы привязать их к точной сетке"},
    {u"module.quicklink.title", u"Палитра команд"},
    {u"module.quicklink.subtitle", u"Мгновенный запуск ссылок, приложений, файлов, вычислений, валют и часовых поясов"},
    {u"module.clipboard.title", u"История буфера обмена"},
    {u"module.clipboard.subtitle", u"История текста, изображений, файлов и цветов с поиском и закреплением"},
    {u"module.snippets.title", u"Текстовые шаблоны"},
    {u"module.snippets.subtitle", u"Вводите короткие сокращения, чтобы разворачивать динамические шаблоны где угодно"},
    {u"module.screenshot.title", u"Быстрый снимок"},
    {u"module.screenshot.subtitle", u"Точный снимок области с мгновенными пометками и копированием"},
    {u"module.fileshelf.title", u"Полка файлов"},
    {u"module.fileshelf.subtitle", u"Временная плавающая зона для перетаскивания файлов между рабочими столами"},
    {u"module.workspaces.title", u"Рабочие пространства"},
    {u"module.workspaces.subtitle",
     u"Запускайте подобранные группы приложений, URL-адресов, файлов и раскладок в один клик"},
    {u"module.menubar.title", u"Порядок в строке меню"},
    {u"module.menubar.subtitle", u"Аккуратно скрывайте и показывайте значки состояния в строке меню"},
    {u"module.alttab.title", u"Переключатель окон"},
    {u"module.alttab.subtitle", u"Наглядный переключатель окон Alt-Tab с живыми миниатюрами"},
    {u"module.keepawake.title", u"Не засыпать"},
    {u"module.keepawake.subtitle", u"Запрет сна дисплея и системы по требованию или по таймеру"},
    {u"module.quicknotes.title", u"Быстрые заметки"},
    {u"module.quicknotes.subtitle", u"7 плавающих черновиков с цветовой маркировкой и One Thing в строке меню"},
    {u"module.utilities.title", u"Утилиты рабочего стола"},
    {u"module.utilities.subtitle", u"Пипетка, экранная линейка и быстрые системные помощники"},
    {u"module.recorder.title", u"Запись экрана"},
    {u"module.recorder.subtitle", u"Плавная запись области или всего экрана в MP4 или GIF"},
    {u"ui.control_center.title", u"Центр управления"},
    {u"ui.control_center.active_modules", u"Активные модули"},
    {u"ui.control_center.enable_all", u"Включить все"},
    {u"ui.control_center.open_palette", u"Открыть палитру команд"},
    {u"ui.control_center.settings", u"Настройки"},
    {u"ui.control_center.quit", u"Выйти из Quillmoor"},
    {u"ui.command_palette.placeholder", u"Поиск команд, ссылок, буфера обмена, вычислений, валют или времени..."},
    {u"ui.command_palette.empty", u"Введите команду, выражение или ключевое слово"},
    {u"ui.command_palette.no_results", u"Нет подходящих команд"},
    {u"ui.command_palette.hint_enter", u"Выполнить"},
    {u"ui.command_palette.hint_esc", u"Закрыть"},
    {u"ui.settings.title", u"Настройки"},
    {u"ui.settings.general", u"Общие"},
    {u"ui.settings.overview", u"Обзор"},
    {u"ui.settings.shortcut_not_registered", u"{shortcut} не активно: рабочий стол не принял это сочетание"},
    {u"ui.settings.modules", u"Модули"},
    {u"ui.settings.shortcuts", u"Сочетания клавиш"},
    {u"ui.settings.language", u"Язык"},
    {u"ui.settings.launch_at_login", u"Запускать при входе в систему"},
    {u"ui.settings.grid_size", u"Размеры сетки Tessel"},
    {u"ui.onboarding.welcome", u"Добро пожаловать в Quillmoor"},
    {u"ui.onboarding.get_started", u"Начать"},
    {u"ui.onboarding.continue", u"Продолжить"},
    {u"ui.permissions.title", u"Разрешения"},
    {u"ui.permissions.accessibility", u"Управление окнами и вводом"},
    {u"ui.permissions.accessibility_desc",
     u"Необходимо для изменения размеров окон в Tessel, текстовых шаблонов и глобальных горячих клавиш (нужны X11 с "
     u"XTest и оконный менеджер с поддержкой EWMH)"},
    {u"ui.permissions.screen_recording", u"Захват экрана"},
    {u"ui.permissions.screen_recording_desc", u"Необходимо для быстрого снимка, записи экрана и миниатюр окон"},
    {u"ui.permissions.grant", u"Показать требования"},
    {u"ui.permissions.granted", u"Предоставлено"},
    {u"ui.backup.title", u"Переносная резервная копия"},
    {u"ui.backup.export", u"Экспорт резервной копии (.quillmoor-backup.json)"},
    {u"ui.backup.import", u"Импорт резервной копии"},
    {u"ui.backup.export_success", u"Резервная копия успешно сохранена"},
    {u"ui.backup.import_success", u"Резервная копия успешно восстановлена"},
    {u"ui.hud.copied_to_clipboard", u"Скопировано в буфер обмена"},
    {u"ui.settings.shortcut_in_use", u"{shortcut} не активно: его использует {module}"},
    {u"ui.settings.shortcut_refused_advice",
     u"Его занимает другая программа, часто оконный менеджер. Освободите его там (в README показано, как это сделать в "
     u"распространённых), затем выключите и снова включите модуль или запишите другое сочетание."},
    {u"ui.hotkey.conflict_toast", u"Конфликт сочетания клавиш в {module}: {shortcut}"},
    {u"ui.hotkey.conflicts_toast", u"Конфликты сочетаний клавиш: {list}"},
    {u"ui.permissions.available", u"{permission}: доступно на этом рабочем столе."},
    {u"ui.permissions.problem.wayland",
     u"Это сеанс Wayland. Quillmoor нужен сеанс X11, чтобы работать с окнами, клавишами и экраном других приложений; "
     u"выберите сеанс X11 (Xorg) при входе в систему."},
    {u"ui.permissions.problem.no_display", u"Нет доступного дисплея X11. Quillmoor нужен сеанс X11."},
    {u"ui.permissions.problem.xwayland",
     u"Quillmoor работает через XWayland в сеансе Wayland и не может работать с нативными приложениями Wayland и со "
     u"всем экраном; выберите сеанс X11 (Xorg) при входе в систему."},
    {u"ui.permissions.problem.no_xtest",
     u"У X-сервера нет расширения XTEST, которое нужно Quillmoor, чтобы вставлять и печатать за вас."},
    {u"ui.permissions.problem.no_window_manager",
     u"Не запущен оконный менеджер с поддержкой EWMH, поэтому окна других приложений нельзя перечислить, переместить "
     u"или активировать."},
    {u"ui.permissions.problem.screen_unreadable", u"X-сервер не позволяет Quillmoor читать экран."},
    // Shell: settings, backup, launch at login, links.
    {u"ui.settings.importing_backup", u"Импорт резервной копии…"},
    {u"ui.settings.change_kept_until_quit", u"{problem} Изменение действует до выхода из Quillmoor."},
    {u"ui.settings.autostart_not_created", u"Не удалось создать запись автозапуска."},
    {u"ui.settings.autostart_not_removed", u"Не удалось удалить запись автозапуска."},
    {u"ui.settings.link_not_opened", u"Не удалось открыть {link}: {reason}"},
    // Shell: clipboard history database.
    {u"ui.clipboard_history.off", u"История буфера обмена отключена: не удаётся открыть её базу данных"},
    {u"ui.clipboard_history.set_aside", u"История буфера обмена была повреждена; она сохранена как {file}"},
    // Shell: window titles.
    {u"ui.control_center.window_title", u"Пункт управления Quillmoor"},
    {u"ui.capture.window_title", u"Снимок Quillmoor"},
    // Shell: shortcut recorder.
    {u"ui.hotkey_recorder.prompt", u"Нажмите сочетание…"},
    {u"ui.hotkey_recorder.accessible_name", u"Сочетание клавиш {shortcut}"},
    // Shell: region and window selector.
    {u"ui.capture.region_hint", u"Выделите область мышью · Esc — отмена"},
    {u"ui.capture.too_small", u"Выделите область побольше (не меньше 8×8 pt) или нажмите Esc для отмены"},
    {u"ui.capture.hover_window", u"Наведите на окно"},
    {u"ui.capture.window_hint", u"{window} · Щёлкните для снимка · Esc — отмена"},
    {u"ui.capture.dimensions", u"{width} × {height} пикс."},
    {u"ui.capture.mode_region", u"Область"},
    {u"ui.capture.mode_window", u"Окно (Tab)"},
    // Shell: text fields at their limit.
    {u"ui.text_limit.cut.one", u"Здесь помещается только {limit} символ; остальное не вошло."},
    {u"ui.text_limit.cut.few", u"Здесь помещается только {limit} символа; остальное не вошло."},
    {u"ui.text_limit.cut.many", u"Здесь помещается только {limit} символов; остальное не вошло."},
    {u"ui.text_limit.cut.other", u"Здесь помещается только {limit} символа; остальное не вошло."},
    // Menu bar tidy.
    {u"module.menubar.state.collapsed", u"Свёрнуто"},
    {u"module.menubar.state.expanded", u"Развёрнуто"},
    // Quick notes.
    {u"module.quicknotes.filled_pages", u"{count}/7 заметок"},
    // Command palette links.
    {u"module.quicklink.search_for", u"Искать «{query}» в {link}"},
    // Workspaces.
    {u"module.workspaces.count.apps.one", u"{count} приложение"},
    {u"module.workspaces.count.apps.few", u"{count} приложения"},
    {u"module.workspaces.count.apps.many", u"{count} приложений"},
    {u"module.workspaces.count.apps.other", u"{count} приложения"},
    {u"module.workspaces.count.urls.one", u"{count} ссылка"},
    {u"module.workspaces.count.urls.few", u"{count} ссылки"},
    {u"module.workspaces.count.urls.many", u"{count} ссылок"},
    {u"module.workspaces.count.urls.other", u"{count} ссылки"},
    {u"module.workspaces.count.files.one", u"{count} файл"},
    {u"module.workspaces.count.files.few", u"{count} файла"},
    {u"module.workspaces.count.files.many", u"{count} файлов"},
    {u"module.workspaces.count.files.other", u"{count} файла"},
    {u"module.workspaces.count.layouts.one", u"{count} раскладка"},
    {u"module.workspaces.count.layouts.few", u"{count} раскладки"},
    {u"module.workspaces.count.layouts.many", u"{count} раскладок"},
    {u"module.workspaces.count.layouts.other", u"{count} раскладки"},
    {u"Finder", u"Показать в папке"},
};

// Holds the welcome subtitle apart from the main Russian table, which has no
// ui.onboarding.subtitle key, so a search of kRuTexts alone doesn't find it. The wording spells
// out a count: Тринадцать is thirteen, which equals the thirteen module titles in kRuTexts, from
// module.tessel.title to module.recorder.title. Adding or dropping a module therefore means
// rewriting this sentence by hand, and in Russian the noun after the number may change form too:
// тринадцать утилит, but двадцать одна утилита. Keep at least one entry here, because an array
// whose size comes from an empty initialiser list doesn't compile.
constexpr TextEntry kRuChannelTexts[] = {
    {u"ui.onboarding.subtitle", u"Тринадцать продуманных утилит в одном спокойном рабочем пространстве Linux."},
};

} // namespace

// Hands out the main Russian table by converting the array to TextEntries. The table sits in the
// unnamed namespace, so other source files can't name it and reach it through this function. It
// has static storage and a compile-time initialiser, so it is filled before any code runs and
// lasts until the program ends; an ordinary local array in the function body would not give that
// lifetime. The entries keep the order written above, which isn't sorted: module keys turn up
// again after the ui ones, so a binary search would miss some.
TextEntries ru() { return kRuTexts; }
// Hands out the one-entry table on its own. ru() doesn't include this entry and this function
// doesn't add the main texts, so code that needs the full Russian set has to call both. The two
// tables share no key, so the order in which they are combined doesn't change any text; a key
// added to both would make the outcome depend on which table is searched first. The onboarding
// texts show the split: welcome, get_started and continue come from ru(), the subtitle from here.
TextEntries ruChannel() { return kRuChannelTexts; }

} // namespace qm::QuillmoorLocales
