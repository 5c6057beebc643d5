// Traditional Chinese texts.
#include "core/I18n/QuillmoorLocales.hpp"

namespace qm::QuillmoorLocales {
namespace {

// The merged table wraps these literals with QString::fromRawData instead of copying them, so they
// must stay in static storage for the whole run. Rows go into a hash: their order is free, and of
// two rows with the same key the later one wins. A key left out here is answered from the English
// table, and one missing there too is shown as the key itself. Names in braces must stay
// untranslated, because they are matched exactly against those the caller supplies; a changed name
// would leave "{shortcut}" standing in the text. Split literals join as they are, so the space
// ending "X11 " is needed.
constexpr TextEntry kZhHantTexts[] = {
    {u"app.name", u"Quillmoor"},
    {u"app.tagline", u"Divuz 奢華 Linux 效率套件"},
    {u"category.windowAndWorkspace.title", u"視窗與工作區"},
    {u"category.inputAndHistory.title", u"輸入與紀錄"},
    {u"category.screenAndCapture.title", u"螢幕與擷取"},
    {u"category.desktopEfficiency.title", u"桌面效率"},
    {u"module.tessel.title", u"Tessel 網格"},
    {u"module.tessel.subtitle", u"拖曳或按快速鍵，將視窗貼齊精確網格"},
    {u"module.quicklink.title", u"命令面板"},
    {u"module.quicklink.subtitle", u"即時啟動連結、App、檔案、計算、匯率與時區"},
    {u"module.clipboard.title", u"剪貼簿紀錄"},
    {u"module.clipboard.subtitle", u"可搜尋、可釘選的文字、影像、檔案與顏色紀錄"},
    {u"module.snippets.title", u"文字片段"},
    {u"module.snippets.subtitle", u"輸入簡短觸發詞，隨處展開動態範本"},
    {u"module.screenshot.title", u"快速擷取"},
    {u"module.screenshot.subtitle", u"精準區域擷取，即時標註與複製"},
    {u"module.fileshelf.title", u"檔案架"},
    {u"module.fileshelf.subtitle", u"暫時的浮動放置區，方便在不同桌面之間拖曳檔案"},
    {u"module.workspaces.title", u"工作區"},
    {u"module.workspaces.subtitle", u"一鍵啟動精選的 App、網址、檔案與版面配置組合"},
    {u"module.menubar.title", u"選單列整理"},
    {u"module.menubar.subtitle", u"俐落地隱藏與顯示選單列狀態圖示"},
    {u"module.alttab.title", u"視窗切換器"},
    {u"module.alttab.subtitle", u"附即時縮圖的視覺化 Alt-Tab 視窗切換器"},
    {u"module.keepawake.title", u"保持喚醒"},
    {u"module.keepawake.subtitle", u"視需要或依計時器防止顯示器與系統進入睡眠"},
    {u"module.quicknotes.title", u"快速筆記"},
    {u"module.quicknotes.subtitle", u"7 個顏色分類的浮動便條，外加選單列 One Thing"},
    {u"module.utilities.title", u"桌面工具"},
    {u"module.utilities.subtitle", u"取色器、螢幕尺規與快速系統小幫手"},
    {u"module.recorder.title", u"螢幕錄影器"},
    {u"module.recorder.subtitle", u"流暢地將區域或整個顯示器錄製為 MP4 或 GIF"},
    {u"ui.control_center.title", u"控制中心"},
    {u"ui.control_center.active_modules", u"啟用中的模組"},
    {u"ui.control_center.enable_all", u"全部啟用"},
    {u"ui.control_center.open_palette", u"打開命令面板"},
    {u"ui.control_center.settings", u"設定"},
    {u"ui.control_center.quit", u"結束 Quillmoor"},
    {u"ui.command_palette.placeholder", u"搜尋命令、連結、剪貼簿、計算、匯率或時間..."},
    {u"ui.command_palette.empty", u"輸入命令、算式或關鍵字"},
    {u"ui.command_palette.no_results", u"沒有相符的命令"},
    {u"ui.command_palette.hint_enter", u"執行"},
    {u"ui.command_palette.hint_esc", u"關閉"},
    {u"ui.settings.title", u"設定"},
    {u"ui.settings.general", u"一般"},
    {u"ui.settings.overview", u"總覽"},
    {u"ui.settings.shortcut_not_registered", u"{shortcut} 未生效：桌面未接受此快速鍵"},
    {u"ui.settings.modules", u"模組"},
    {u"ui.settings.shortcuts", u"快速鍵"},
    {u"ui.settings.language", u"語言"},
    {u"ui.settings.launch_at_login", u"登入時啟動"},
    {u"ui.settings.grid_size", u"Tessel 網格尺寸"},
    {u"ui.onboarding.welcome", u"歡迎使用 Quillmoor"},
    {u"ui.onboarding.get_started", u"開始使用"},
    {u"ui.onboarding.continue", u"繼續"},
    {u"ui.permissions.title", u"權限"},
    {u"ui.permissions.accessibility", u"視窗與輸入控制"},
    {u"ui.permissions.accessibility_desc",
     u"Tessel 視窗調整、文字片段與全域快速鍵需要此項（需要具備 XTest 的 X11 與支援 EWMH 的視窗管理器）"},
    {u"ui.permissions.screen_recording", u"螢幕錄製"},
    {u"ui.permissions.screen_recording_desc", u"快速擷取、螢幕錄影器與視窗縮圖需要此項"},
    {u"ui.permissions.grant", u"檢視需求"},
    {u"ui.permissions.granted", u"已授權"},
    {u"ui.backup.title", u"可攜式備份"},
    {u"ui.backup.export", u"匯出備份 (.quillmoor-backup.json)"},
    {u"ui.backup.import", u"匯入備份"},
    {u"ui.backup.export_success", u"已成功儲存備份"},
    {u"ui.backup.import_success", u"已成功還原備份"},
    {u"ui.hud.copied_to_clipboard", u"已複製到剪貼簿"},
    {u"ui.settings.shortcut_in_use", u"{shortcut} 未生效：{module} 正在使用"},
    {u"ui.settings.shortcut_refused_advice",
     u"另一個程式（通常是視窗管理器）佔用了它。請在那裡釋放它（常見視窗管理器的做法見 "
     u"README），然後關閉再重新開啟該模組，或錄製另一個快速鍵。"},
    {u"ui.hotkey.conflict_toast", u"{module} 快速鍵衝突：{shortcut}"},
    {u"ui.hotkey.conflicts_toast", u"快速鍵衝突：{list}"},
    {u"ui.permissions.available", u"{permission} 在此桌面上可用。"},
    {u"ui.permissions.problem.wayland",
     u"這是 Wayland 工作階段。Quillmoor 需要 X11 工作階段才能存取其他 App 的視窗、按鍵和螢幕；請在登入時選擇 X11 "
     u"(Xorg) 工作階段。"},
    {u"ui.permissions.problem.no_display", u"沒有可用的 X11 顯示器。Quillmoor 需要 X11 工作階段。"},
    {u"ui.permissions.problem.xwayland",
     u"Quillmoor 在 Wayland 工作階段中透過 XWayland 執行，無法存取原生 Wayland App 或整個螢幕；請在登入時選擇 X11 "
     u"(Xorg) 工作階段。"},
    {u"ui.permissions.problem.no_xtest", u"X 伺服器缺少 XTEST 延伸功能，Quillmoor 需要它來替你貼上和輸入。"},
    {u"ui.permissions.problem.no_window_manager",
     u"沒有執行 EWMH 視窗管理器，因此無法列出、移動或啟用其他 App 的視窗。"},
    {u"ui.permissions.problem.screen_unreadable", u"X 伺服器不允許 Quillmoor 讀取螢幕。"},
    // Shell: settings, backup, launch at login, links.
    {u"ui.settings.importing_backup", u"正在匯入備份…"},
    {u"ui.settings.change_kept_until_quit", u"{problem} 此變更在 Quillmoor 結束前有效。"},
    {u"ui.settings.autostart_not_created", u"無法建立自動啟動項目。"},
    {u"ui.settings.autostart_not_removed", u"無法移除自動啟動項目。"},
    {u"ui.settings.link_not_opened", u"無法開啟 {link}：{reason}"},
    // Shell: clipboard history database.
    {u"ui.clipboard_history.off", u"剪貼簿歷史記錄已關閉：無法開啟其資料庫"},
    {u"ui.clipboard_history.set_aside", u"剪貼簿歷史記錄已損毀，已保留為 {file}"},
    // Shell: window titles.
    {u"ui.control_center.window_title", u"Quillmoor 控制中心"},
    {u"ui.capture.window_title", u"Quillmoor 擷取"},
    // Shell: shortcut recorder.
    {u"ui.hotkey_recorder.prompt", u"按下快速鍵…"},
    {u"ui.hotkey_recorder.accessible_name", u"快速鍵 {shortcut}"},
    // Shell: region and window selector.
    {u"ui.capture.region_hint", u"拖移以選取區域 · 按 Esc 取消"},
    {u"ui.capture.too_small", u"請拖移出更大的區域（至少 8×8 pt），或按 Esc 取消"},
    {u"ui.capture.hover_window", u"將指標移到視窗上"},
    {u"ui.capture.window_hint", u"{window} · 按一下以擷取 · 按 Esc 取消"},
    {u"ui.capture.dimensions", u"{width} × {height} 像素"},
    {u"ui.capture.mode_region", u"區域"},
    {u"ui.capture.mode_window", u"視窗（Tab）"},
    // Shell: text fields at their limit.
    {u"ui.text_limit.cut.other", u"這裡最多只能容納 {limit} 個字元，其餘部分已略去。"},
    // Menu bar tidy.
    {u"module.menubar.state.collapsed", u"已收合"},
    {u"module.menubar.state.expanded", u"已展開"},
    // Quick notes.
    {u"module.quicknotes.filled_pages", u"{count}/7 則筆記"},
    // Command palette links.
    {u"module.quicklink.search_for", u"在 {link} 搜尋「{query}」"},
    // Workspaces.
    {u"module.workspaces.count.apps.other", u"{count} 個 App"},
    {u"module.workspaces.count.urls.other", u"{count} 個網址"},
    {u"module.workspaces.count.files.other", u"{count} 個檔案"},
    {u"module.workspaces.count.layouts.other", u"{count} 個版面配置"},
    {u"Finder", u"在資料夾中顯示"},
};

// Laid over the base list: mergedTable inserts these rows second, so a key present in both lists
// would take its text from here. The one key here, "ui.onboarding.subtitle", has no row in the
// base list, so it adds a text rather than replacing one. Without this row the subtitle would come
// from the English table. The static storage rule of the base list holds here too, since the
// merged table points into these literals as well.
constexpr TextEntry kZhHantChannelTexts[] = {
    {u"ui.onboarding.subtitle", u"十三款專注工具，匯聚於一個寧靜的 Linux 工作空間。"},
};

} // namespace

// Returns a view, a pointer and a length, so mergedTable can call it once for the size and again
// for the rows without copying. Counting texts have only an ".other" row, because Chinese has one
// plural form. With Traditional Chinese resolved, plural("module.workspaces.count.apps", 3)
// selects "other", finds "module.workspaces.count.apps.other" and fills "{count} 個 App" to "3 個
// App". A ".one" row would never be read for Chinese, as its rule does not select that form.
TextEntries zhHant() { return kZhHantTexts; }
// Kept apart from zhHant so that the two lists can be merged in a fixed order. kLists stores the
// addresses of both functions in its third row, index 2, as base and then channel; swapping them
// there would turn round which list wins. The signature must stay free of parameters to fit that
// table. Standard C++ has no array of zero elements, so if the channel list ever lost its last
// row, this function would have to return an empty span instead.
TextEntries zhHantChannel() { return kZhHantChannelTexts; }

} // namespace qm::QuillmoorLocales
