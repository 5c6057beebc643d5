// Simplified Chinese texts.
#include "core/I18n/QuillmoorLocales.hpp"

namespace qm::QuillmoorLocales {
namespace {

// Supplies the Simplified Chinese interface wording as constant key and text pairs, reached
// through two functions that return them as they stand. Chinese has no plural form, so counted
// texts have just an .other row, and the measure word is part of the text: 3 gives "3 个应用" for
// apps but "3/7 条笔记" for notes. Slots keep their exact spelling, with a space towards Chinese
// characters but none after full-width marks such as "：". Chinese has no spaces between words, so
// the long texts are split next to Latin words, where the space before "README" or after "(Xorg)"
// must stay inside the literal.
constexpr TextEntry kZhHansTexts[] = {
    {u"app.name", u"Quillmoor"},
    {u"app.tagline", u"Divuz 奢华 Linux 效率套件"},
    {u"category.windowAndWorkspace.title", u"窗口与工作区"},
    {u"category.inputAndHistory.title", u"输入与历史"},
    {u"category.screenAndCapture.title", u"屏幕与截图"},
    {u"category.desktopEfficiency.title", u"桌面效率"},
    {u"module.tessel.title", u"Tessel 网格"},
    {u"module.tessel.subtitle", u"拖动或按快捷键，将窗口吸附到精确网格"},
    {u"module.quicklink.title", u"命令面板"},
    {u"module.quicklink.subtitle", u"即时启动链接、应用、文件、计算、汇率和时区"},
    {u"module.clipboard.title", u"剪贴板历史"},
    {u"module.clipboard.subtitle", u"可搜索、可置顶的文本、图片、文件和颜色历史"},
    {u"module.snippets.title", u"文本片段"},
    {u"module.snippets.subtitle", u"输入简短触发词，随处展开动态模板"},
    {u"module.screenshot.title", u"快速截图"},
    {u"module.screenshot.subtitle", u"精确区域截图，即时标注与复制"},
    {u"module.fileshelf.title", u"文件架"},
    {u"module.fileshelf.subtitle", u"临时浮动投放区，方便在不同桌面之间拖动文件"},
    {u"module.workspaces.title", u"工作区"},
    {u"module.workspaces.subtitle", u"一键启动精选的应用、网址、文件和布局组合"},
    {u"module.menubar.title", u"菜单栏整理"},
    {u"module.menubar.subtitle", u"整洁地隐藏和显示菜单栏状态图标"},
    {u"module.alttab.title", u"窗口切换器"},
    {u"module.alttab.subtitle", u"带实时缩略图的可视化 Alt-Tab 窗口切换器"},
    {u"module.keepawake.title", u"保持唤醒"},
    {u"module.keepawake.subtitle", u"按需或定时阻止显示器和系统睡眠"},
    {u"module.quicknotes.title", u"快速笔记"},
    {u"module.quicknotes.subtitle", u"7 个颜色分类的浮动便笺，外加菜单栏 One Thing"},
    {u"module.utilities.title", u"桌面工具"},
    {u"module.utilities.subtitle", u"取色器、屏幕标尺和快捷系统助手"},
    {u"module.recorder.title", u"录屏工具"},
    {u"module.recorder.subtitle", u"流畅录制区域或整个显示器为 MP4 或 GIF"},
    {u"ui.control_center.title", u"控制中心"},
    {u"ui.control_center.active_modules", u"已启用模块"},
    {u"ui.control_center.enable_all", u"全部启用"},
    {u"ui.control_center.open_palette", u"打开命令面板"},
    {u"ui.control_center.settings", u"设置"},
    {u"ui.control_center.quit", u"退出 Quillmoor"},
    {u"ui.command_palette.placeholder", u"搜索命令、链接、剪贴板、计算、汇率或时间..."},
    {u"ui.command_palette.empty", u"输入命令、算式或关键词"},
    {u"ui.command_palette.no_results", u"没有匹配的命令"},
    {u"ui.command_palette.hint_enter", u"运行"},
    {u"ui.command_palette.hint_esc", u"关闭"},
    {u"ui.settings.title", u"设置"},
    {u"ui.settings.general", u"通用"},
    {u"ui.settings.overview", u"概览"},
    {u"ui.settings.shortcut_not_registered", u"{shortcut} 未生效：桌面未接受该快捷键"},
    {u"ui.settings.modules", u"模块"},
    {u"ui.settings.shortcuts", u"快捷键"},
    {u"ui.settings.language", u"语言"},
    {u"ui.settings.launch_at_login", u"登录时启动"},
    {u"ui.settings.grid_size", u"Tessel 网格尺寸"},
    {u"ui.onboarding.welcome", u"欢迎使用 Quillmoor"},
    {u"ui.onboarding.get_started", u"开始使用"},
    {u"ui.onboarding.continue", u"继续"},
    {u"ui.permissions.title", u"权限"},
    {u"ui.permissions.accessibility", u"窗口与输入控制"},
    {u"ui.permissions.accessibility_desc",
     u"Tessel 窗口调整、文本片段和全局快捷键需要此项（需要带 XTest 的 X11 和支持 EWMH 的窗口管理器）"},
    {u"ui.permissions.screen_recording", u"屏幕录制"},
    {u"ui.permissions.screen_recording_desc", u"快速截图、录屏工具和窗口缩略图需要此项"},
    {u"ui.permissions.grant", u"查看要求"},
    {u"ui.permissions.granted", u"已授权"},
    {u"ui.backup.title", u"便携备份"},
    {u"ui.backup.export", u"导出备份 (.quillmoor-backup.json)"},
    {u"ui.backup.import", u"导入备份"},
    {u"ui.backup.export_success", u"备份已成功保存"},
    {u"ui.backup.import_success", u"备份已成功恢复"},
    {u"ui.hud.copied_to_clipboard", u"已复制到剪贴板"},
    {u"ui.settings.shortcut_in_use", u"{shortcut} 未生效：{module} 正在使用"},
    {u"ui.settings.shortcut_refused_advice",
     u"另一个程序（通常是窗口管理器）占用了它。请在那里释放它（常见窗口管理器的做法见 "
     u"README），然后关闭再重新开启该模块，或录制另一个快捷键。"},
    {u"ui.hotkey.conflict_toast", u"{module} 快捷键冲突：{shortcut}"},
    {u"ui.hotkey.conflicts_toast", u"快捷键冲突：{list}"},
    {u"ui.permissions.available", u"{permission} 在此桌面上可用。"},
    {u"ui.permissions.problem.wayland",
     u"这是 Wayland 会话。Quillmoor 需要 X11 会话才能访问其他应用的窗口、按键和屏幕；请在登录时选择 X11 (Xorg) 会话。"},
    {u"ui.permissions.problem.no_display", u"没有可用的 X11 显示。Quillmoor 需要 X11 会话。"},
    {u"ui.permissions.problem.xwayland",
     u"Quillmoor 在 Wayland 会话中通过 XWayland 运行，无法访问原生 Wayland 应用或整个屏幕；请在登录时选择 X11 (Xorg) "
     u"会话。"},
    {u"ui.permissions.problem.no_xtest", u"X 服务器缺少 XTEST 扩展，Quillmoor 需要它来替你粘贴和输入。"},
    {u"ui.permissions.problem.no_window_manager",
     u"没有运行 EWMH 窗口管理器，因此无法列出、移动或激活其他应用的窗口。"},
    {u"ui.permissions.problem.screen_unreadable", u"X 服务器不允许 Quillmoor 读取屏幕。"},
    // Shell: settings, backup, launch at login, links.
    {u"ui.settings.importing_backup", u"正在导入备份…"},
    {u"ui.settings.change_kept_until_quit", u"{problem} 此更改在 Quillmoor 退出前有效。"},
    {u"ui.settings.autostart_not_created", u"无法创建自动启动项。"},
    {u"ui.settings.autostart_not_removed", u"无法移除自动启动项。"},
    {u"ui.settings.link_not_opened", u"无法打开 {link}：{reason}"},
    // Shell: clipboard history database.
    {u"ui.clipboard_history.off", u"剪贴板历史已关闭：无法打开其数据库"},
    {u"ui.clipboard_history.set_aside", u"剪贴板历史已损坏，已保留为 {file}"},
    // Shell: window titles.
    {u"ui.control_center.window_title", u"Quillmoor 控制中心"},
    {u"ui.capture.window_title", u"Quillmoor 截取"},
    // Shell: shortcut recorder.
    {u"ui.hotkey_recorder.prompt", u"按下快捷键…"},
    {u"ui.hotkey_recorder.accessible_name", u"快捷键 {shortcut}"},
    // Shell: region and window selector.
    {u"ui.capture.region_hint", u"拖动以选择区域 · 按 Esc 取消"},
    {u"ui.capture.too_small", u"请拖出更大的区域（至少 8×8 pt），或按 Esc 取消"},
    {u"ui.capture.hover_window", u"将指针移到窗口上"},
    {u"ui.capture.window_hint", u"{window} · 点按以截取 · 按 Esc 取消"},
    {u"ui.capture.dimensions", u"{width} × {height} 像素"},
    {u"ui.capture.mode_region", u"区域"},
    {u"ui.capture.mode_window", u"窗口（Tab）"},
    // Shell: text fields at their limit.
    {u"ui.text_limit.cut.other", u"此处最多只能容纳 {limit} 个字符，其余部分已略去。"},
    // Menu bar tidy.
    {u"module.menubar.state.collapsed", u"已收起"},
    {u"module.menubar.state.expanded", u"已展开"},
    // Quick notes.
    {u"module.quicknotes.filled_pages", u"{count}/7 条笔记"},
    // Command palette links.
    {u"module.quicklink.search_for", u"在 {link} 搜索“{query}”"},
    // Workspaces.
    {u"module.workspaces.count.apps.other", u"{count} 个应用"},
    {u"module.workspaces.count.urls.other", u"{count} 个网址"},
    {u"module.workspaces.count.files.other", u"{count} 个文件"},
    {u"module.workspaces.count.layouts.other", u"{count} 个布局"},
    {u"Finder", u"在文件夹中显示"},
};

// Holds the onboarding subtitle, whose key is not in kZhHansTexts. "十三款" says thirteen tools,
// matching the thirteen module titles there, so it has to follow when a module is added or
// removed. The same care applies to module names quoted in running text: the screen recording
// explanation repeats "快速截图" and "录屏工具" from the screenshot and recorder titles, and a renamed
// title does not update them.
constexpr TextEntry kZhHansChannelTexts[] = {
    {u"ui.onboarding.subtitle", u"十三款专注工具，汇聚于一个宁静的 Linux 工作空间。"},
};

} // namespace

// Returns the main table by converting the array to TextEntries; no text is looked up, filled in
// or checked here. Slots such as {shortcut} are therefore still in the returned texts, and
// replacing them is left to the caller. A misspelt slot or key compiles without complaint, so
// compare both with the other language tables after an edit. The Chinese characters stand directly
// in the literals, which means the file has to stay in the encoding the compiler expects, normally
// UTF-8, or the texts come out garbled.
TextEntries zhHans() { return kZhHansTexts; }
// Returns the one-row table with the subtitle. It needs no earlier call to zhHans(), and the two
// can be read in either order, because they share no key and no changing state. The row count
// comes from the initialiser, so further rows can be added above without touching this function.
TextEntries zhHansChannel() { return kZhHansChannelTexts; }

} // namespace qm::QuillmoorLocales
