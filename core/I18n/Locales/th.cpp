// Thai texts.
#include "core/I18n/QuillmoorLocales.hpp"

namespace qm::QuillmoorLocales {
namespace {

constexpr TextEntry kThTexts[] = {
    {u"app.name", u"Quillmoor"},
    {u"app.tagline", u"Divuz ชุดเครื่องมือเพิ่มประสิทธิภาพระดับพรีเมียมสำหรับ Linux"},
    {u"category.windowAndWorkspace.title", u"หน้าต่างและพื้นที่ทำงาน"},
    {u"category.inputAndHistory.title", u"การป้อนข้อมูลและประวัติ"},
    {u"category.screenAndCapture.title", u"หน้าจอและการจับภาพ"},
    {u"category.desktopEfficiency.title", u"ประสิทธิภาพบนเดสก์ท็อป"},
    {u"module.tessel.title", u"กริด Tessel"},
    {u"module.tessel.subtitle", u"ลากหรือกดปุ่มลัดเพื่อจัดหน้าต่างให้ลงตัวบนกริดที่แม่นยำ"},
    {u"module.quicklink.title", u"พาเลตต์คำสั่ง"},
    {u"module.quicklink.subtitle", u"ตัวเปิดใช้งานทันใจสำหรับลิงก์ แอป ไฟล์ การคำนวณ สกุลเงิน และเขตเวลา"},
    {u"module.clipboard.title", u"ประวัติคลิปบอร์ด"},
    {u"module.clipboard.subtitle", u"ประวัติที่ค้นหาได้สำหรับข้อความ รูปภาพ ไฟล์ และสี พร้อมการปักหมุด"},
    {u"module.snippets.title", u"ข้อความสำเร็จรูป"},
    {u"module.snippets.subtitle", u"พิมพ์คำย่อสั้นๆ เพื่อขยายเป็นเทมเพลตแบบไดนามิกได้ทุกที่"},
    {u"module.screenshot.title", u"จับภาพด่วน"},
    {u"module.screenshot.subtitle", u"จับภาพเฉพาะส่วนอย่างแม่นยำ พร้อมใส่คำอธิบายและคัดลอกได้ทันที"},
    {u"module.fileshelf.title", u"ชั้นวางไฟล์"},
    {u"module.fileshelf.subtitle", u"พื้นที่วางไฟล์แบบลอยชั่วคราวสำหรับลากไฟล์ข้ามเดสก์ท็อป"},
    {u"module.workspaces.title", u"พื้นที่ทำงาน"},
    {u"module.workspaces.subtitle", u"เปิดกลุ่มแอป URL ไฟล์ และเลย์เอาต์ที่คัดสรรไว้ได้ในคลิกเดียว"},
    {u"module.menubar.title", u"จัดระเบียบแถบเมนู"},
    {u"module.menubar.subtitle", u"ซ่อนและแสดงไอคอนสถานะบนแถบเมนูอย่างเรียบร้อย"},
    {u"module.alttab.title", u"ตัวสลับหน้าต่าง"},
    {u"module.alttab.subtitle", u"ตัวสลับหน้าต่างแบบ Alt-Tab พร้อมภาพย่อแบบสด"},
    {u"module.keepawake.title", u"ไม่ให้พักเครื่อง"},
    {u"module.keepawake.subtitle", u"ป้องกันไม่ให้จอภาพและระบบเข้าสู่โหมดพักตามต้องการหรือตามเวลาที่ตั้งไว้"},
    {u"module.quicknotes.title", u"โน้ตด่วน"},
    {u"module.quicknotes.subtitle", u"กระดาษทดแบบลอย 7 แผ่นแยกตามสี พร้อม One Thing บนแถบเมนู"},
    {u"module.utilities.title", u"ยูทิลิตี้เดสก์ท็อป"},
    {u"module.utilities.subtitle", u"ตัวเลือกสี ไม้บรรทัดบนหน้าจอ และตัวช่วยระบบแบบด่วน"},
    {u"module.recorder.title", u"ตัวบันทึกหน้าจอ"},
    {u"module.recorder.subtitle", u"บันทึกบางส่วนหรือทั้งจอภาพอย่างลื่นไหลเป็น MP4 หรือ GIF"},
    {u"ui.control_center.title", u"ศูนย์ควบคุม"},
    {u"ui.control_center.active_modules", u"โมดูลที่ใช้งานอยู่"},
    {u"ui.control_center.enable_all", u"เปิดใช้ทั้งหมด"},
    {u"ui.control_center.open_palette", u"เปิดพาเลตต์คำสั่ง"},
    {u"ui.control_center.settings", u"การตั้งค่า"},
    {u"ui.control_center.quit", u"ออกจาก Quillmoor"},
    {u"ui.command_palette.placeholder", u"ค้นหาคำสั่ง ลิงก์ คลิปบอร์ด การคำนวณ สกุลเงิน หรือเวลา..."},
    {u"ui.command_palette.empty", u"พิมพ์คำสั่ง การคำนวณ หรือคำสำคัญ"},
    {u"ui.command_palette.no_results", u"ไม่พบคำสั่งที่ตรงกัน"},
    {u"ui.command_palette.hint_enter", u"เรียกใช้"},
    {u"ui.command_palette.hint_esc", u"ปิด"},
    {u"ui.settings.title", u"การตั้งค่า"},
    {u"ui.settings.general", u"ทั่วไป"},
    {u"ui.settings.overview", u"ภาพรวม"},
    {u"ui.settings.shortcut_not_registered", u"{shortcut} ไม่ทำงาน: เดสก์ท็อปไม่ยอมรับปุ่มลัดนี้"},
    {u"ui.settings.modules", u"โมดูล"},
    {u"ui.settings.shortcuts", u"ปุ่มลัด"},
    {u"ui.settings.language", u"ภาษา"},
    {u"ui.settings.launch_at_login", u"เปิดเมื่อเข้าสู่ระบบ"},
    {u"ui.settings.grid_size", u"ขนาดกริด Tessel"},
    {u"ui.onboarding.welcome", u"ยินดีต้อนรับสู่ Quillmoor"},
    {u"ui.onboarding.get_started", u"เริ่มต้นใช้งาน"},
    {u"ui.onboarding.continue", u"ดำเนินการต่อ"},
    {u"ui.permissions.title", u"สิทธิ์"},
    {u"ui.permissions.accessibility", u"การควบคุมหน้าต่างและการป้อนข้อมูล"},
    {u"ui.permissions.accessibility_desc",
     u"จำเป็นสำหรับการปรับขนาดหน้าต่างของ Tessel ข้อความสำเร็จรูป และปุ่มลัดส่วนกลาง (ต้องใช้ X11 ที่มี XTest และตัวจัดการหน้าต่างที่รองรับ "
     u"EWMH)"},
    {u"ui.permissions.screen_recording", u"การบันทึกหน้าจอ"},
    {u"ui.permissions.screen_recording_desc", u"จำเป็นสำหรับจับภาพด่วน ตัวบันทึกหน้าจอ และภาพย่อหน้าต่าง"},
    {u"ui.permissions.grant", u"แสดงข้อกำหนด"},
    {u"ui.permissions.granted", u"อนุญาตแล้ว"},
    {u"ui.backup.title", u"ข้อมูลสำรองแบบพกพา"},
    {u"ui.backup.export", u"ส่งออกข้อมูลสำรอง (.quillmoor-backup.json)"},
    {u"ui.backup.import", u"นำเข้าข้อมูลสำรอง"},
    {u"ui.backup.export_success", u"บันทึกข้อมูลสำรองเรียบร้อยแล้ว"},
    {u"ui.backup.import_success", u"กู้คืนข้อมูลสำรองเรียบร้อยแล้ว"},
    {u"ui.hud.copied_to_clipboard", u"คัดลอกไปยังคลิปบอร์ดแล้ว"},
    {u"ui.clipboard.pinned_fill_limit",
     u"รายการที่ปักหมุดไว้เต็มขีดจำกัดของประวัติแล้ว: "
     u"สำเนาใหม่จะไม่ถูกเก็บไว้จนกว่าคุณจะเพิ่มขีดจำกัดหรือเลิกปักหมุดรายการ"},
    {u"ui.settings.shortcut_in_use", u"{shortcut} ไม่ทำงาน: {module} ใช้อยู่"},
    {u"ui.settings.shortcut_refused_advice",
     u"โปรแกรมอื่นจับปุ่มลัดนี้ไว้ ส่วนมากคือตัวจัดการหน้าต่าง ให้ปลดจากที่นั่น (README บอกวิธีสำหรับตัวที่ใช้กันทั่วไป) แล้วปิดและเปิดโมดูลใหม่ "
     u"หรือบันทึกปุ่มลัดอื่น"},
    {u"ui.hotkey.conflict_toast", u"ปุ่มลัดของ {module} ชนกัน: {shortcut}"},
    {u"ui.hotkey.conflicts_toast", u"ปุ่มลัดชนกัน: {list}"},
    {u"ui.permissions.available", u"{permission} ใช้ได้บนเดสก์ท็อปนี้"},
    {u"ui.permissions.problem.wayland",
     u"นี่คือเซสชัน Wayland Quillmoor ต้องใช้เซสชัน X11 เพื่อเข้าถึงหน้าต่าง ปุ่ม และหน้าจอของแอปอื่น โปรดเลือกเซสชัน X11 (Xorg) "
     u"ตอนเข้าสู่ระบบ"},
    {u"ui.permissions.problem.no_display", u"ไม่มีจอแสดงผล X11 Quillmoor ต้องใช้เซสชัน X11"},
    {u"ui.permissions.problem.xwayland",
     u"Quillmoor ทำงานผ่าน XWayland ในเซสชัน Wayland จึงเข้าถึงแอป Wayland โดยตรงหรือทั้งหน้าจอไม่ได้ โปรดเลือกเซสชัน X11 (Xorg) "
     u"ตอนเข้าสู่ระบบ"},
    {u"ui.permissions.problem.no_xtest", u"เซิร์ฟเวอร์ X ไม่มีส่วนขยาย XTEST ซึ่ง Quillmoor ต้องใช้เพื่อวางและพิมพ์แทนคุณ"},
    {u"ui.permissions.problem.no_window_manager",
     u"ไม่มีตัวจัดการหน้าต่าง EWMH ทำงานอยู่ จึงแสดงรายการ ย้าย หรือเรียกใช้หน้าต่างของแอปอื่นไม่ได้"},
    {u"ui.permissions.problem.screen_unreadable", u"เซิร์ฟเวอร์ X ไม่อนุญาตให้ Quillmoor อ่านหน้าจอ"},
    // Shell: settings, backup, launch at login, links.
    {u"ui.settings.importing_backup", u"กำลังนำเข้าข้อมูลสำรอง…"},
    {u"ui.settings.change_kept_until_quit", u"{problem} การเปลี่ยนแปลงนี้มีผลจนกว่าจะปิด Quillmoor"},
    {u"ui.settings.autostart_not_created", u"ไม่สามารถสร้างรายการเริ่มอัตโนมัติได้"},
    {u"ui.settings.autostart_not_removed", u"ไม่สามารถลบรายการเริ่มอัตโนมัติได้"},
    {u"ui.settings.link_not_opened", u"ไม่สามารถเปิด {link}: {reason}"},
    // Shell: clipboard history database.
    {u"ui.clipboard_history.off", u"ประวัติคลิปบอร์ดปิดอยู่: ไม่สามารถเปิดฐานข้อมูลได้"},
    {u"ui.clipboard_history.set_aside", u"ประวัติคลิปบอร์ดเสียหาย เก็บไว้เป็น {file}"},
    // Shell: window titles.
    {u"ui.control_center.window_title", u"ศูนย์ควบคุม Quillmoor"},
    {u"ui.capture.window_title", u"จับภาพ Quillmoor"},
    // Shell: shortcut recorder.
    {u"ui.hotkey_recorder.prompt", u"กดปุ่มลัด…"},
    {u"ui.hotkey_recorder.accessible_name", u"ปุ่มลัด {shortcut}"},
    // Shell: region and window selector.
    {u"ui.capture.region_hint", u"ลากเพื่อเลือกพื้นที่ · Esc เพื่อยกเลิก"},
    {u"ui.capture.too_small", u"ลากพื้นที่ให้ใหญ่ขึ้น (อย่างน้อย 8×8 pt) หรือกด Esc เพื่อยกเลิก"},
    {u"ui.capture.hover_window", u"ชี้เมาส์ไปที่หน้าต่าง"},
    {u"ui.capture.window_hint", u"{window} · คลิกเพื่อจับภาพ · Esc เพื่อยกเลิก"},
    {u"ui.capture.dimensions", u"{width} × {height} px"},
    {u"ui.capture.mode_region", u"พื้นที่"},
    {u"ui.capture.mode_window", u"หน้าต่าง (Tab)"},
    // Shell: text fields at their limit.
    {u"ui.text_limit.cut.other", u"ช่องนี้ใส่ได้เพียง {limit} อักขระ ส่วนที่เหลือถูกตัดออก"},
    // Menu bar tidy.
    {u"module.menubar.state.collapsed", u"ยุบอยู่"},
    {u"module.menubar.state.expanded", u"ขยายอยู่"},
    // Quick notes.
    {u"module.quicknotes.filled_pages", u"{count}/7 โน้ต"},
    // Command palette links.
    {u"module.quicklink.search_for", u"ค้นหา “{query}” ใน {link}"},
    // Workspaces.
    {u"module.workspaces.count.apps.other", u"{count} แอป"},
    {u"module.workspaces.count.urls.other", u"{count} URL"},
    {u"module.workspaces.count.files.other", u"{count} ไฟล์"},
    {u"module.workspaces.count.layouts.other", u"{count} เลย์เอาต์"},
    // Menu bar tidy: tray icons, menu and palette.
    {u"module.menubar.toggle_tooltip", u"จัดระเบียบแถบเมนู Quillmoor (คลิกเพื่อสลับ คลิกขวาเพื่อดูตัวเลือก)"},
    {u"module.menubar.separator_tooltip", u"ตัวคั่นแถบเมนู Quillmoor — ไอคอนที่อยู่เลยเส้นนี้ไป ฝั่งตรงข้ามกับลูกศร จะถูกซ่อนเมื่อยุบ"},
    {u"module.menubar.menu.settings", u"การตั้งค่าจัดระเบียบแถบเมนู…"},
    {u"module.menubar.action.expand", u"ขยายไอคอนที่ซ่อน"},
    {u"module.menubar.action.collapse", u"ยุบไอคอน"},
    {u"module.menubar.palette.expand", u"{module}: ขยายไอคอนที่ซ่อน"},
    {u"module.menubar.palette.collapse", u"{module}: ยุบไอคอน"},
    {u"module.menubar.palette.expand_subtitle", u"แสดงไอคอนถาดระบบที่ซ่อนไว้"},
    {u"module.menubar.palette.collapse_subtitle", u"ซ่อนไอคอนถาดระบบที่อยู่เลยตัวคั่น"},
    {u"module.menubar.not_hidden", u"ไม่ได้ซ่อนไอคอนถาดระบบ: {reason}"},
    {u"module.menubar.chevron_left_tray", u"ลูกศรไม่อยู่ในถาดระบบ จึงแสดงไอคอนที่ซ่อนอีกครั้ง"},
    // Menu bar tidy: settings page.
    {u"module.menubar.auto_collapse.title", u"ตัวจับเวลายุบอัตโนมัติ"},
    {u"module.menubar.auto_collapse.detail", u"ซ่อนไอคอนที่แสดงอยู่โดยอัตโนมัติเมื่อไม่มีการใช้งานสักพัก"},
    {u"module.menubar.auto_collapse.off", u"ปิด"},
    {u"module.menubar.auto_collapse.seconds", u"{count} วิ"},
    {u"module.menubar.start_collapsed.title", u"เริ่มแบบยุบเมื่อเปิดใช้งาน"},
    {u"module.menubar.start_collapsed.detail", u"ซ่อนไอคอนที่อยู่เลยตัวคั่นไว้เมื่อ Quillmoor เริ่มทำงาน"},
    {u"module.menubar.guide.title", u"วิธีจัดระเบียบไอคอน"},
    {u"module.menubar.unsupported",
     u"ถาดระบบของเดสก์ท็อปนี้ไม่บอกตำแหน่งไอคอน (ถาด StatusNotifierItem) จึงซ่อนไอคอนไม่ได้ การยุบจะเพียงหมุนลูกศรเท่านั้น"},
    {u"module.menubar.status.collapsed", u"ยุบไอคอนที่ซ่อนอยู่แล้ว"},
    {u"module.menubar.status.visible", u"ไอคอนถาดระบบแสดงทั้งหมด"},
    {u"module.menubar.status.hint", u"คลิกลูกศรในถาดระบบหรือกด {shortcut} เพื่อสลับ"},
    {u"module.menubar.button.expand", u"ขยาย"},
    {u"module.menubar.button.collapse", u"ยุบ"},
    {u"module.menubar.guide.step1", u"1. ขยายถาดระบบจนมองเห็นตัวคั่นแนวตั้ง |"},
    {u"module.menubar.guide.step2", u"2. ไอคอนที่อยู่อีกฝั่งของ | ห่างจากลูกศรคือไอคอนที่ถูกซ่อน แผงจะเป็นผู้กำหนดลำดับไอคอน"},
    {u"module.menubar.guide.step3", u"3. คลิกลูกศรหรือกด {shortcut} เพื่อยุบไอคอนเหล่านั้นให้พ้นสายตา"},
    {u"Finder", u"แสดงในโฟลเดอร์"},
};

// The count สิบสาม is thirteen written as a word, the same number as the module titles in
// kThTexts, so a search for the digits 13 won't find this sentence when a module is added or
// dropped. Spaces in the value mark phrase breaks, since Thai writes words together, and they also
// set off the Latin name Linux; stripping them would run the phrases into each other. The key
// isn't in kThTexts, which holds the welcome, get_started and continue texts of the same screen
// prefix. At least one entry has to remain, as the array takes its size from the list.
constexpr TextEntry kThChannelTexts[] = {
    {u"ui.onboarding.subtitle", u"สิบสามยูทิลิตี้ที่มุ่งเน้นการใช้งาน รวมอยู่ในพื้นที่ทำงาน Linux อันสงบเพียงหนึ่งเดียว"},
};

} // namespace

// Hands out the main Thai table, including the menu bar settings and guide texts near its end. The
// three guide steps carry their own numbers, 1. to 3., so showing them in another order or in a
// numbered list would give wrong or double numbers. The | in steps 1 and 2 is the divider in the
// tray, and step 2 places icons relative to the arrow rather than left or right, which holds
// whichever way a panel lays them out. Step 3 and module.menubar.status.hint have a {shortcut}
// slot to fill before display; steps 1 and 2 have none.
TextEntries th() { return kThTexts; }
// Returns the Thai subtitle entry by itself, so a caller that wants the whole onboarding wording
// needs this result as well as th(). The two tables have no key in common, and it should stay that
// way: with the same key in both, an edit to one text could go unseen because the other is found
// first. The array is hidden in the unnamed namespace, which makes this function its way out to
// other source files. If the entry moves into kThTexts, this table would be left empty and no
// longer compile, so the array and this return have to change together.
TextEntries thChannel() { return kThChannelTexts; }

} // namespace qm::QuillmoorLocales
