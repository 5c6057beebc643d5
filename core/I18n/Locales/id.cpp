// Indonesian texts.
#include "core/I18n/QuillmoorLocales.hpp"

namespace qm::QuillmoorLocales {
namespace {

// Pairs the program's keys with Indonesian texts. Indonesian nouns do not change with number, so
// CLDR gives the language the single category other, and each counted text has just that form: 1
// gives "1 aplikasi" and 5 gives "5 aplikasi". Code that picks a plural key must therefore use the
// category of the language and not assume that a "one" entry exists. The seconds text is also
// counted but has no category ending at all, so it is found under its plain key; 30 gives "30
// dtk".
constexpr TextEntry kIdTexts[] = {
    {u"app.name", u"Quillmoor"},
    {u"app.tagline", u"Divuz, Rangkaian Efisiensi Mewah untuk Linux"},
    {u"category.windowAndWorkspace.title", u"Jendela & Ruang Kerja"},
    {u"category.inputAndHistory.title", u"Input & Riwayat"},
    {u"category.screenAndCapture.title", u"Layar & Tangkapan"},
    {u"category.desktopEfficiency.title", u"Efisiensi Desktop"},
    {u"module.tessel.title", u"Kisi Tessel"},
    {u"module.tessel.subtitle", u"Seret atau tekan tombol pintas untuk menempatkan jendela pada kisi presisi"},
    {u"module.quicklink.title", u"Palet Perintah"},
    {u"module.quicklink.subtitle", u"Peluncur instan untuk tautan, aplikasi, file, hitungan, mata uang & zona waktu"},
    {u"module.clipboard.title", u"Riwayat Papan Klip"},
    {u"module.clipboard.subtitle", u"Riwayat teks, gambar, file, dan warna yang dapat dicari, dengan penyematan"},
    {u"module.snippets.title", u"Cuplikan Teks"},
    {u"module.snippets.subtitle", u"Ketik pemicu singkat untuk memperluas templat dinamis di mana saja"},
    {u"module.screenshot.title", u"Tangkap Cepat"},
    {u"module.screenshot.subtitle", u"Tangkapan area presisi dengan anotasi dan salin instan"},
    {u"module.fileshelf.title", u"Rak File"},
    {u"module.fileshelf.subtitle", u"Zona lepas mengambang sementara untuk menyeret file antar-desktop"},
    {u"module.workspaces.title", u"Ruang Kerja"},
    {u"module.workspaces.subtitle", u"Buka grup aplikasi, URL, file, dan tata letak pilihan dengan sekali klik"},
    {u"module.menubar.title", u"Rapikan Bilah Menu"},
    {u"module.menubar.subtitle", u"Sembunyikan dan tampilkan ikon status bilah menu dengan rapi"},
    {u"module.alttab.title", u"Pengalih Jendela"},
    {u"module.alttab.subtitle", u"Pengalih jendela Alt-Tab visual dengan gambar mini langsung"},
    {u"module.keepawake.title", u"Tetap Terjaga"},
    {u"module.keepawake.subtitle", u"Cegah layar dan sistem tidur sesuai permintaan atau dengan pengatur waktu"},
    {u"module.quicknotes.title", u"Catatan Cepat"},
    {u"module.quicknotes.subtitle", u"7 kertas coretan mengambang berkode warna plus One Thing di bilah menu"},
    {u"module.utilities.title", u"Utilitas Desktop"},
    {u"module.utilities.subtitle", u"Pemilih warna, penggaris layar, dan pembantu sistem cepat"},
    {u"module.recorder.title", u"Perekam Layar"},
    {u"module.recorder.subtitle", u"Perekaman area atau layar yang mulus ke MP4 atau GIF"},
    {u"ui.control_center.title", u"Pusat Kontrol"},
    {u"ui.control_center.active_modules", u"Modul Aktif"},
    {u"ui.control_center.enable_all", u"Aktifkan Semua"},
    {u"ui.control_center.open_palette", u"Buka Palet Perintah"},
    {u"ui.control_center.settings", u"Pengaturan"},
    {u"ui.control_center.quit", u"Keluar dari Quillmoor"},
    {u"ui.command_palette.placeholder", u"Cari perintah, tautan, papan klip, hitungan, mata uang, atau waktu..."},
    {u"ui.command_palette.empty", u"Ketik perintah, perhitungan, atau kata kunci"},
    {u"ui.command_palette.no_results", u"Tidak ada perintah yang cocok"},
    {u"ui.command_palette.hint_enter", u"Jalankan"},
    {u"ui.command_palette.hint_esc", u"Tutup"},
    {u"ui.settings.title", u"Pengaturan"},
    {u"ui.settings.general", u"Umum"},
    {u"ui.settings.overview", u"Ringkasan"},
    {u"ui.settings.shortcut_not_registered", u"{shortcut} tidak aktif: desktop tidak menerimanya"},
    {u"ui.settings.modules", u"Modul"},
    {u"ui.settings.shortcuts", u"Pintasan"},
    {u"ui.settings.language", u"Bahasa"},
    {u"ui.settings.launch_at_login", u"Jalankan saat Masuk"},
    {u"ui.settings.grid_size", u"Dimensi Kisi Tessel"},
    {u"ui.onboarding.welcome", u"Selamat Datang di Quillmoor"},
    {u"ui.onboarding.get_started", u"Mulai"},
    {u"ui.onboarding.continue", u"Lanjutkan"},
    {u"ui.permissions.title", u"Izin"},
    {u"ui.permissions.accessibility", u"Kontrol Jendela & Input"},
    {u"ui.permissions.accessibility_desc",
     u"Diperlukan untuk mengubah ukuran jendela dengan Tessel, cuplikan, dan tombol pintas global (perlu X11 dengan "
     u"XTest dan pengelola jendela EWMH)"},
    {u"ui.permissions.screen_recording", u"Perekaman Layar"},
    {u"ui.permissions.screen_recording_desc",
     u"Diperlukan untuk Tangkap Cepat, Perekam Layar, dan Gambar Mini Jendela"},
    {u"ui.permissions.grant", u"Tampilkan Persyaratan"},
    {u"ui.permissions.granted", u"Diberikan"},
    {u"ui.backup.title", u"Cadangan Portabel"},
    {u"ui.backup.export", u"Ekspor Cadangan (.quillmoor-backup.json)"},
    {u"ui.backup.import", u"Impor Cadangan"},
    {u"ui.backup.export_success", u"Cadangan berhasil disimpan"},
    {u"ui.backup.import_success", u"Cadangan berhasil dipulihkan"},
    {u"ui.hud.copied_to_clipboard", u"Disalin ke Papan Klip"},
    {u"ui.clipboard.pinned_fill_limit",
     u"Item yang disematkan memenuhi batas riwayat: salinan baru tidak disimpan sampai Anda menaikkan batas "
     u"atau melepas sematan item."},
    {u"ui.settings.shortcut_in_use", u"{shortcut} tidak aktif: dipakai oleh {module}"},
    {u"ui.settings.shortcut_refused_advice",
     u"Program lain memegangnya, sering kali pengelola jendela. Lepaskan di sana (README menunjukkan caranya untuk "
     u"yang umum), lalu matikan dan nyalakan lagi modulnya, atau rekam pintasan lain."},
    {u"ui.hotkey.conflict_toast", u"Konflik pintasan {module}: {shortcut}"},
    {u"ui.hotkey.conflicts_toast", u"Konflik pintasan: {list}"},
    {u"ui.permissions.available", u"{permission} tersedia di desktop ini."},
    {u"ui.permissions.problem.wayland",
     u"Ini sesi Wayland. Quillmoor memerlukan sesi X11 untuk menjangkau jendela, tombol, dan layar aplikasi lain; "
     u"pilih sesi X11 (Xorg) saat masuk."},
    {u"ui.permissions.problem.no_display", u"Tidak ada tampilan X11. Quillmoor memerlukan sesi X11."},
    {u"ui.permissions.problem.xwayland",
     u"Quillmoor berjalan di bawah XWayland dalam sesi Wayland, sehingga tidak dapat menjangkau aplikasi Wayland asli "
     u"maupun seluruh layar; pilih sesi X11 (Xorg) saat masuk."},
    {u"ui.permissions.problem.no_xtest",
     u"Server X tidak memiliki ekstensi XTEST, yang diperlukan Quillmoor untuk menempel dan mengetik untuk Anda."},
    {u"ui.permissions.problem.no_window_manager",
     u"Tidak ada pengelola jendela EWMH yang berjalan, sehingga jendela aplikasi lain tidak dapat didaftar, "
     u"dipindahkan, atau diaktifkan."},
    {u"ui.permissions.problem.screen_unreadable", u"Server X tidak mengizinkan Quillmoor membaca layar."},
    // Shell: settings, backup, launch at login, links.
    {u"ui.settings.importing_backup", u"Mengimpor cadangan…"},
    {u"ui.settings.change_kept_until_quit", u"{problem} Perubahan berlaku hingga Quillmoor ditutup."},
    {u"ui.settings.autostart_not_created", u"Entri mulai otomatis tidak dapat dibuat."},
    {u"ui.settings.autostart_not_removed", u"Entri mulai otomatis tidak dapat dihapus."},
    {u"ui.settings.link_not_opened", u"Tidak dapat membuka {link}: {reason}"},
    // Shell: clipboard history database.
    {u"ui.clipboard_history.off", u"Riwayat papan klip nonaktif: basis datanya tidak dapat dibuka"},
    // Shell: window titles.
    {u"ui.control_center.window_title", u"Pusat Kontrol Quillmoor"},
    {u"ui.capture.window_title", u"Tangkapan Quillmoor"},
    // Shell: shortcut recorder.
    {u"ui.hotkey_recorder.prompt", u"Tekan pintasan…"},
    {u"ui.hotkey_recorder.accessible_name", u"Pintasan {shortcut}"},
    // Shell: region and window selector.
    {u"ui.capture.region_hint", u"Seret untuk memilih area · Esc untuk batal"},
    {u"ui.capture.too_small", u"Seret area yang lebih besar (minimal 8×8 pt) atau tekan Esc untuk batal"},
    {u"ui.capture.hover_window", u"Arahkan ke sebuah jendela"},
    {u"ui.capture.window_hint", u"{window} · Klik untuk menangkap · Esc untuk batal"},
    {u"ui.capture.dimensions", u"{width} × {height} px"},
    {u"ui.capture.mode_region", u"Area"},
    {u"ui.capture.mode_window", u"Jendela (Tab)"},
    // Shell: text fields at their limit.
    {u"ui.text_limit.cut.other", u"Hanya {limit} karakter yang muat di sini; sisanya dihilangkan."},
    // Menu bar tidy.
    {u"module.menubar.state.collapsed", u"Diciutkan"},
    {u"module.menubar.state.expanded", u"Diperluas"},
    // Quick notes.
    {u"module.quicknotes.filled_pages", u"{count}/7 catatan"},
    // Command palette links.
    {u"module.quicklink.search_for", u"Cari “{query}” di {link}"},
    // Workspaces.
    {u"module.workspaces.count.apps.other", u"{count} aplikasi"},
    {u"module.workspaces.count.urls.other", u"{count} URL"},
    {u"module.workspaces.count.files.other", u"{count} berkas"},
    {u"module.workspaces.count.layouts.other", u"{count} tata letak"},
    // Menu bar tidy: tray icons, menu and palette.
    {u"module.menubar.toggle_tooltip", u"Rapikan Bilah Menu Quillmoor (Klik untuk beralih, klik kanan untuk opsi)"},
    {u"module.menubar.separator_tooltip",
     u"Pemisah Bilah Menu Quillmoor — ikon di balik garis ini, menjauhi chevron, disembunyikan saat diciutkan"},
    {u"module.menubar.menu.settings", u"Pengaturan Rapikan Bilah Menu…"},
    {u"module.menubar.action.expand", u"Bentangkan Ikon Tersembunyi"},
    {u"module.menubar.action.collapse", u"Ciutkan Ikon"},
    {u"module.menubar.palette.expand", u"{module}: Bentangkan Ikon Tersembunyi"},
    {u"module.menubar.palette.collapse", u"{module}: Ciutkan Ikon"},
    {u"module.menubar.palette.expand_subtitle", u"Tampilkan ikon baki yang tersembunyi"},
    {u"module.menubar.palette.collapse_subtitle", u"Sembunyikan ikon baki di balik pemisah"},
    {u"module.menubar.not_hidden", u"Ikon baki tidak disembunyikan: {reason}"},
    {u"module.menubar.chevron_left_tray", u"Chevron tidak ada di baki sistem, jadi ikon tersembunyi ditampilkan lagi"},
    // Menu bar tidy: settings page.
    {u"module.menubar.auto_collapse.title", u"Timer Ciutkan Otomatis"},
    {u"module.menubar.auto_collapse.detail",
     u"Sembunyikan ikon yang ditampilkan secara otomatis setelah jeda tanpa aktivitas."},
    {u"module.menubar.auto_collapse.off", u"Mati"},
    {u"module.menubar.auto_collapse.seconds", u"{count} dtk"},
    {u"module.menubar.start_collapsed.title", u"Mulai Terciutkan saat Dibuka"},
    {u"module.menubar.start_collapsed.detail", u"Biarkan ikon di balik pemisah tersembunyi saat Quillmoor dimulai."},
    {u"module.menubar.guide.title", u"Cara Menata Ikon"},
    {u"module.menubar.unsupported",
     u"Baki desktop ini tidak memberi tahu letak ikonnya (baki StatusNotifierItem), jadi tidak ada ikon yang bisa "
     u"disembunyikan: menciutkan hanya memutar chevron."},
    {u"module.menubar.status.collapsed", u"Ikon Tersembunyi Diciutkan"},
    {u"module.menubar.status.visible", u"Semua Ikon Baki Terlihat"},
    {u"module.menubar.status.hint", u"Klik chevron di baki sistem atau tekan {shortcut} untuk beralih."},
    {u"module.menubar.button.expand", u"Bentangkan"},
    {u"module.menubar.button.collapse", u"Ciutkan"},
    {u"module.menubar.guide.step1", u"1. Bentangkan baki hingga pemisah vertikal | terlihat."},
    {u"module.menubar.guide.step2",
     u"2. Ikon di sisi | yang jauh dari chevron-lah yang disembunyikan; panel menentukan urutan ikonnya."},
    {u"module.menubar.guide.step3",
     u"3. Klik chevron atau tekan {shortcut} untuk menciutkan ikon-ikon itu dari pandangan."},
    {u"ui.storage.set_aside", u"{file} tidak dapat digunakan; disimpan sebagai {copy}"},
    {u"ui.startup.no_x11_display", u"Quillmoor memerlukan tampilan X11: DISPLAY belum diatur."},
    {u"ui.startup.x11_display_unreachable", u"Quillmoor memerlukan tampilan X11 dan tidak dapat membuka {display}."},
    {u"ui.startup.platform_not_x11", u"Quillmoor memerlukan tampilan X11; platform {platform} bukan X11."},
    // Data files that could not be used.
    {u"ui.storage.not_a_file", u"{file} bukan file; nilai bawaannya digunakan"},
    {u"ui.storage.unreadable", u"{file} tidak dapat dibaca; nilai bawaannya digunakan"},
    {u"ui.storage.folder_not_writable", u"Folder data Quillmoor tidak dapat ditulisi: perubahan tidak disimpan"},
    {u"Finder", u"Tampilkan di Folder"},
};

// Holds the onboarding subtitle, which kIdTexts leaves out although it has the welcome, start and
// continue texts of the same group. "Tiga belas" is thirteen, the number of modules with a title
// and subtitle in the main table, and has to be edited by hand if that number changes. The extra
// titles under the menu bar keys, such as the one for the auto-collapse timer, name settings and
// do not add to the count.
constexpr TextEntry kIdChannelTexts[] = {
    {u"ui.onboarding.subtitle", u"Tiga belas utilitas terfokus, menyatu dalam satu ruang kerja Linux yang tenang."},
};

} // namespace

// Returns the main table through the conversion from array to TextEntries. The function stands
// outside the unnamed namespace on purpose of linkage: moved inside, it could no longer be called
// from another source file. The table is a compile-time constant, so calls from several threads or
// during start-up find it complete, without depending on the order in which other globals are
// initialized.
TextEntries id() { return kIdTexts; }
// Returns the table with the onboarding subtitle alone. Its key must stay out of kIdTexts: with
// the key in both tables, the text shown would depend on which table is consulted first, and an
// edit to one copy could go unnoticed.
TextEntries idChannel() { return kIdChannelTexts; }

} // namespace qm::QuillmoorLocales
