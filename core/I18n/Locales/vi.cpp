// Vietnamese texts.
#include "core/I18n/QuillmoorLocales.hpp"

namespace qm::QuillmoorLocales {
namespace {

// Supplies the Vietnamese interface wording as constant key and text pairs, returned by two
// functions without any processing. Vietnamese nouns do not change with number, so counted texts
// have just an .other row: 1 and 5 give "1 ứng dụng" and "5 ứng dụng". Slots in braces must keep
// their spelling but follow Vietnamese word order, as in "Tìm “{query}” trên {link}". In
// change_kept_until_quit, {problem} is followed by a space and a new sentence, so the inserted
// text has to bring its own full stop, as the two autostart messages do. The guide steps carry
// their numbers in the text, so they read correctly only in the order 1, 2, 3.
constexpr TextEntry kViTexts[] = {
    {u"app.name", u"Quillmoor"},
    {u"app.tagline", u"Divuz – bộ công cụ năng suất cao cấp cho Linux"},
    {u"category.windowAndWorkspace.title", u"Cửa sổ & Không gian làm việc"},
    {u"category.inputAndHistory.title", u"Nhập liệu & Lịch sử"},
    {u"category.screenAndCapture.title", u"Màn hình & Chụp"},
    {u"category.desktopEfficiency.title", u"Hiệu suất màn hình nền"},
    {u"module.tessel.title", u"Lưới Tessel"},
    {u"module.tessel.subtitle", u"Kéo hoặc nhấn phím tắt để xếp cửa sổ vào một lưới chính xác"},
    {u"module.quicklink.title", u"Bảng lệnh"},
    {u"module.quicklink.subtitle",
     u"Trình khởi chạy tức thì cho liên kết, ứng dụng, tệp, phép tính, tiền tệ & múi giờ"},
    {u"module.clipboard.title", u"Lịch sử bộ nhớ tạm"},
    {u"module.clipboard.subtitle",
     u"Lịch sử có thể tìm kiếm cho văn bản, hình ảnh, tệp và màu sắc, kèm tính năng ghim"},
    {u"module.snippets.title", u"Đoạn văn bản mẫu"},
    {u"module.snippets.subtitle", u"Gõ từ kích hoạt ngắn để mở rộng mẫu động ở bất cứ đâu"},
    {u"module.screenshot.title", u"Chụp nhanh"},
    {u"module.screenshot.subtitle", u"Chụp vùng chính xác với chú thích và sao chép tức thì"},
    {u"module.fileshelf.title", u"Kệ tệp"},
    {u"module.fileshelf.subtitle", u"Vùng thả nổi tạm thời để kéo tệp giữa các màn hình nền"},
    {u"module.workspaces.title", u"Không gian làm việc"},
    {u"module.workspaces.subtitle", u"Mở các nhóm ứng dụng, URL, tệp và bố cục đã chọn chỉ với một cú nhấp"},
    {u"module.menubar.title", u"Dọn gọn thanh menu"},
    {u"module.menubar.subtitle", u"Ẩn và hiện biểu tượng trạng thái trên thanh menu một cách gọn gàng"},
    {u"module.alttab.title", u"Trình chuyển cửa sổ"},
    {u"module.alttab.subtitle", u"Trình chuyển cửa sổ Alt-Tab trực quan với hình thu nhỏ trực tiếp"},
    {u"module.keepawake.title", u"Giữ máy thức"},
    {u"module.keepawake.subtitle", u"Ngăn màn hình và hệ thống ngủ theo yêu cầu hoặc theo hẹn giờ"},
    {u"module.quicknotes.title", u"Ghi chú nhanh"},
    {u"module.quicknotes.subtitle", u"7 trang nháp nổi phân theo màu cùng One Thing trên thanh menu"},
    {u"module.utilities.title", u"Tiện ích màn hình nền"},
    {u"module.utilities.subtitle", u"Bộ chọn màu, thước đo màn hình và trợ thủ hệ thống nhanh"},
    {u"module.recorder.title", u"Trình ghi màn hình"},
    {u"module.recorder.subtitle", u"Ghi mượt một vùng hoặc cả màn hình ra MP4 hoặc GIF"},
    {u"ui.control_center.title", u"Trung tâm điều khiển"},
    {u"ui.control_center.active_modules", u"Mô-đun đang hoạt động"},
    {u"ui.control_center.enable_all", u"Bật tất cả"},
    {u"ui.control_center.open_palette", u"Mở bảng lệnh"},
    {u"ui.control_center.settings", u"Cài đặt"},
    {u"ui.control_center.quit", u"Thoát Quillmoor"},
    {u"ui.command_palette.placeholder", u"Tìm lệnh, liên kết, bộ nhớ tạm, phép tính, tiền tệ hoặc thời gian..."},
    {u"ui.command_palette.empty", u"Nhập lệnh, phép tính hoặc từ khóa"},
    {u"ui.command_palette.no_results", u"Không có lệnh phù hợp"},
    {u"ui.command_palette.hint_enter", u"Chạy"},
    {u"ui.command_palette.hint_esc", u"Đóng"},
    {u"ui.settings.title", u"Cài đặt"},
    {u"ui.settings.general", u"Chung"},
    {u"ui.settings.overview", u"Tổng quan"},
    {u"ui.settings.shortcut_not_registered", u"{shortcut} chưa hoạt động: màn hình nền không chấp nhận phím tắt này"},
    {u"ui.settings.modules", u"Mô-đun"},
    {u"ui.settings.shortcuts", u"Phím tắt"},
    {u"ui.settings.language", u"Ngôn ngữ"},
    {u"ui.settings.launch_at_login", u"Mở khi đăng nhập"},
    {u"ui.settings.grid_size", u"Kích thước lưới Tessel"},
    {u"ui.onboarding.welcome", u"Chào mừng đến với Quillmoor"},
    {u"ui.onboarding.get_started", u"Bắt đầu"},
    {u"ui.onboarding.continue", u"Tiếp tục"},
    {u"ui.permissions.title", u"Quyền"},
    {u"ui.permissions.accessibility", u"Điều khiển cửa sổ & nhập liệu"},
    {u"ui.permissions.accessibility_desc",
     u"Cần cho việc đổi kích thước cửa sổ bằng Tessel, đoạn văn bản mẫu và phím tắt toàn cục (cần X11 có XTest và "
     u"trình quản lý cửa sổ hỗ trợ EWMH)"},
    {u"ui.permissions.screen_recording", u"Ghi màn hình"},
    {u"ui.permissions.screen_recording_desc", u"Cần cho Chụp nhanh, Trình ghi màn hình và hình thu nhỏ cửa sổ"},
    {u"ui.permissions.grant", u"Xem yêu cầu"},
    {u"ui.permissions.granted", u"Đã cấp"},
    {u"ui.backup.title", u"Sao lưu di động"},
    {u"ui.backup.export", u"Xuất bản sao lưu (.quillmoor-backup.json)"},
    {u"ui.backup.import", u"Nhập bản sao lưu"},
    {u"ui.backup.export_success", u"Đã lưu bản sao lưu thành công"},
    {u"ui.backup.import_success", u"Đã khôi phục bản sao lưu thành công"},
    {u"ui.hud.copied_to_clipboard", u"Đã sao chép vào bộ nhớ tạm"},
    {u"ui.clipboard.pinned_fill_limit",
     u"Các mục đã ghim chiếm hết giới hạn lịch sử: bản sao mới sẽ không được giữ lại cho đến khi bạn tăng "
     u"giới hạn hoặc bỏ ghim mục."},
    {u"ui.settings.shortcut_in_use", u"{shortcut} chưa hoạt động: {module} đang dùng phím tắt này"},
    {u"ui.settings.shortcut_refused_advice",
     u"Một chương trình khác đang giữ nó, thường là trình quản lý cửa sổ. Hãy giải phóng nó ở đó (README chỉ cách làm "
     u"với các trình phổ biến), rồi tắt và bật lại mô-đun, hoặc ghi một phím tắt khác."},
    {u"ui.hotkey.conflict_toast", u"Xung đột phím tắt của {module}: {shortcut}"},
    {u"ui.hotkey.conflicts_toast", u"Xung đột phím tắt: {list}"},
    {u"ui.permissions.available", u"{permission} khả dụng trên màn hình nền này."},
    {u"ui.permissions.problem.wayland",
     u"Đây là phiên Wayland. Quillmoor cần một phiên X11 để truy cập cửa sổ, phím và màn hình của các ứng dụng khác; "
     u"hãy chọn phiên X11 (Xorg) khi đăng nhập."},
    {u"ui.permissions.problem.no_display", u"Không có màn hình X11 nào. Quillmoor cần một phiên X11."},
    {u"ui.permissions.problem.xwayland",
     u"Quillmoor đang chạy dưới XWayland trong một phiên Wayland, nơi nó không truy cập được các ứng dụng Wayland gốc "
     u"hay toàn bộ màn hình; hãy chọn phiên X11 (Xorg) khi đăng nhập."},
    {u"ui.permissions.problem.no_xtest", u"Máy chủ X thiếu phần mở rộng XTEST mà Quillmoor cần để dán và gõ thay bạn."},
    {u"ui.permissions.problem.no_window_manager",
     u"Không có trình quản lý cửa sổ EWMH nào đang chạy, nên không thể liệt kê, di chuyển hay kích hoạt cửa sổ của ứng "
     u"dụng khác."},
    {u"ui.permissions.problem.screen_unreadable", u"Máy chủ X không cho phép Quillmoor đọc màn hình."},
    // Shell: settings, backup, launch at login, links.
    {u"ui.settings.importing_backup", u"Đang nhập bản sao lưu…"},
    {u"ui.settings.change_kept_until_quit", u"{problem} Thay đổi có hiệu lực cho đến khi thoát Quillmoor."},
    {u"ui.settings.autostart_not_created", u"Không thể tạo mục tự khởi động."},
    {u"ui.settings.autostart_not_removed", u"Không thể xóa mục tự khởi động."},
    {u"ui.settings.link_not_opened", u"Không thể mở {link}: {reason}"},
    // Shell: clipboard history database.
    {u"ui.clipboard_history.off", u"Lịch sử bộ nhớ tạm đã tắt: không thể mở cơ sở dữ liệu"},
    // Shell: window titles.
    {u"ui.control_center.window_title", u"Trung tâm điều khiển Quillmoor"},
    {u"ui.capture.window_title", u"Chụp Quillmoor"},
    // Shell: shortcut recorder.
    {u"ui.hotkey_recorder.prompt", u"Nhấn phím tắt…"},
    {u"ui.hotkey_recorder.accessible_name", u"Phím tắt {shortcut}"},
    // Shell: region and window selector.
    {u"ui.capture.region_hint", u"Kéo để chọn vùng · Esc để hủy"},
    {u"ui.capture.too_small", u"Kéo vùng lớn hơn (tối thiểu 8×8 pt) hoặc nhấn Esc để hủy"},
    {u"ui.capture.hover_window", u"Di chuột lên một cửa sổ"},
    {u"ui.capture.window_hint", u"{window} · Nhấp để chụp · Esc để hủy"},
    {u"ui.capture.dimensions", u"{width} × {height} px"},
    {u"ui.capture.mode_region", u"Vùng"},
    {u"ui.capture.mode_window", u"Cửa sổ (Tab)"},
    // Shell: text fields at their limit.
    {u"ui.text_limit.cut.other", u"Chỉ chứa được {limit} ký tự ở đây; phần còn lại đã bị bỏ."},
    // Menu bar tidy.
    {u"module.menubar.state.collapsed", u"Đã thu gọn"},
    {u"module.menubar.state.expanded", u"Đã mở rộng"},
    // Quick notes.
    {u"module.quicknotes.filled_pages", u"{count}/7 ghi chú"},
    // Command palette links.
    {u"module.quicklink.search_for", u"Tìm “{query}” trên {link}"},
    // Workspaces.
    {u"module.workspaces.count.apps.other", u"{count} ứng dụng"},
    {u"module.workspaces.count.urls.other", u"{count} URL"},
    {u"module.workspaces.count.files.other", u"{count} tệp"},
    {u"module.workspaces.count.layouts.other", u"{count} bố cục"},
    // Menu bar tidy: tray icons, menu and palette.
    {u"module.menubar.toggle_tooltip", u"Dọn thanh menu Quillmoor (Nhấp để bật/tắt, nhấp chuột phải để xem tùy chọn)"},
    {u"module.menubar.separator_tooltip",
     u"Dải phân cách thanh menu Quillmoor — các biểu tượng phía bên kia đường này, xa mũi tên, sẽ bị ẩn khi thu gọn"},
    {u"module.menubar.menu.settings", u"Cài đặt dọn thanh menu…"},
    {u"module.menubar.action.expand", u"Mở rộng biểu tượng ẩn"},
    {u"module.menubar.action.collapse", u"Thu gọn biểu tượng"},
    {u"module.menubar.palette.expand", u"{module}: Mở rộng biểu tượng ẩn"},
    {u"module.menubar.palette.collapse", u"{module}: Thu gọn biểu tượng"},
    {u"module.menubar.palette.expand_subtitle", u"Hiện các biểu tượng khay đã ẩn"},
    {u"module.menubar.palette.collapse_subtitle", u"Ẩn các biểu tượng khay phía sau dải phân cách"},
    {u"module.menubar.not_hidden", u"Chưa ẩn được các biểu tượng khay: {reason}"},
    {u"module.menubar.chevron_left_tray", u"Mũi tên không nằm trong khay hệ thống nên các biểu tượng ẩn được hiện lại"},
    // Menu bar tidy: settings page.
    {u"module.menubar.auto_collapse.title", u"Hẹn giờ tự thu gọn"},
    {u"module.menubar.auto_collapse.detail", u"Tự động ẩn các biểu tượng đã hiện sau một khoảng thời gian yên tĩnh."},
    {u"module.menubar.auto_collapse.off", u"Tắt"},
    {u"module.menubar.auto_collapse.seconds", u"{count} giây"},
    {u"module.menubar.start_collapsed.title", u"Thu gọn khi khởi chạy"},
    {u"module.menubar.start_collapsed.detail",
     u"Giữ ẩn các biểu tượng phía sau dải phân cách khi Quillmoor khởi động."},
    {u"module.menubar.guide.title", u"Cách sắp xếp biểu tượng"},
    {u"module.menubar.unsupported",
     u"Khay của màn hình này không cho biết vị trí các biểu tượng (khay StatusNotifierItem) nên không thể ẩn biểu "
     u"tượng nào: thu gọn chỉ xoay mũi tên."},
    {u"module.menubar.status.collapsed", u"Biểu tượng ẩn đã thu gọn"},
    {u"module.menubar.status.visible", u"Tất cả biểu tượng khay đang hiện"},
    {u"module.menubar.status.hint", u"Nhấp mũi tên trong khay hệ thống hoặc nhấn {shortcut} để bật/tắt."},
    {u"module.menubar.button.expand", u"Mở rộng"},
    {u"module.menubar.button.collapse", u"Thu gọn"},
    {u"module.menubar.guide.step1", u"1. Mở rộng khay để thấy dải phân cách dọc |."},
    {u"module.menubar.guide.step2",
     u"2. Các biểu tượng ở phía bên kia | so với mũi tên sẽ bị ẩn; bảng điều khiển quyết định thứ tự biểu tượng."},
    {u"module.menubar.guide.step3", u"3. Nhấp mũi tên hoặc nhấn {shortcut} để thu gọn các biểu tượng đó."},
    {u"ui.storage.set_aside", u"Không thể dùng {file}; tệp được giữ lại dưới tên {copy}"},
    {u"ui.startup.no_x11_display", u"Quillmoor cần một màn hình X11: DISPLAY chưa được đặt."},
    {u"ui.startup.x11_display_unreachable", u"Quillmoor cần một màn hình X11 và không mở được {display}."},
    {u"ui.startup.platform_not_x11", u"Quillmoor cần một màn hình X11; nền tảng {platform} không phải X11."},
    // Data files that could not be used.
    {u"ui.storage.not_a_file", u"{file} không phải là tệp; đang dùng giá trị mặc định"},
    {u"ui.storage.unreadable", u"Không thể đọc {file}; đang dùng giá trị mặc định"},
    {u"ui.storage.folder_not_writable",
     u"Không thể ghi vào thư mục dữ liệu của Quillmoor: các thay đổi sẽ không được lưu"},
    {u"Finder", u"Hiển thị trong thư mục"},
};

// Keeps the onboarding subtitle apart from kViTexts, where its key does not occur. "Mười ba" is
// thirteen, the number of module titles in the main table, and has to be reworded when that number
// changes. Module names are repeated inside other texts as well: the screen recording explanation
// names "Chụp nhanh" and "Trình ghi màn hình", the titles of the screenshot and recorder modules.
// Nothing links such a mention to its title row, so renaming a module means searching the table
// for its old name too, including spellings with a small first letter such as "Mở bảng lệnh".
constexpr TextEntry kViChannelTexts[] = {
    {u"ui.onboarding.subtitle", u"Mười ba tiện ích tập trung, hợp nhất trong một không gian làm việc Linux yên tĩnh."},
};

} // namespace

// Returns the main table in the order it is written. That order is for readers: the comments group
// rows by the part of the interface they serve, and a row's position does not match the other
// languages. Here the row after the copied_to_clipboard text is the one about pinned items filling
// the history limit, while in the Turkish table it is shortcut_in_use. Anything that compares
// languages therefore has to go by key, not by index. The rows are constant and have static
// lifetime, so repeated calls refer to the same unchanging data and need no locking.
TextEntries vi() { return kViTexts; }
// Returns a table of one row, separate from the result of vi(), so the subtitle is found only by a
// caller that reads this one too. Both functions have the same return type and no parameters,
// which means the compiler cannot notice if the two are swapped at a call. Such a mix-up would
// leave the caller with one text in place of the whole main table. A new row belongs here only if
// its key is absent from kViTexts, since no code in this file settles a clash between the two.
TextEntries viChannel() { return kViChannelTexts; }

} // namespace qm::QuillmoorLocales
