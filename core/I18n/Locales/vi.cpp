// Vietnamese texts.
#include "core/I18n/QuillmoorLocales.hpp"

namespace qm::QuillmoorLocales {
namespace {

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
    {u"module.recorder.export_title", u"Xuất bản ghi"},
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
    {u"ui.storage.no_room",
     u"{file} không còn chỗ cho mục này: tệp chỉ chứa tối đa {size}. Hãy rút ngắn hoặc xóa bớt thứ gì đó trước."},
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
    {u"ui.storage.set_aside", u"Không thể dùng {file}; tệp được giữ lại dưới tên {copy}"},
    {u"ui.startup.no_x11_display", u"Quillmoor cần một màn hình X11: DISPLAY chưa được đặt."},
    {u"ui.startup.x11_display_unreachable", u"Quillmoor cần một màn hình X11 và không mở được {display}."},
    {u"ui.startup.platform_not_x11", u"Quillmoor cần một màn hình X11; nền tảng {platform} không phải X11."},
    {u"Finder", u"Hiển thị trong thư mục"},
};

constexpr TextEntry kViChannelTexts[] = {
    {u"ui.onboarding.subtitle", u"Mười ba tiện ích tập trung, hợp nhất trong một không gian làm việc Linux yên tĩnh."},
};

} // namespace

TextEntries vi() { return kViTexts; }
TextEntries viChannel() { return kViChannelTexts; }

} // namespace qm::QuillmoorLocales
