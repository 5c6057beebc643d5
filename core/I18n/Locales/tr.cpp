// Turkish texts.
#include "core/I18n/QuillmoorLocales.hpp"

namespace qm::QuillmoorLocales {
namespace {

// Supplies the Turkish interface wording as constant pairs of key and UTF-16 text, which two small
// functions hand out. Names in braces are slots: they stay untranslated but may move, so the
// search text puts {link} before {query}. The slots carry no case ending, because Turkish endings
// change with the vowels of the word before them; "{link} içinde" uses a separate word instead.
// Counted texts have a .one and an .other row with equal wording, since a Turkish noun stays
// singular after a number: "1 uygulama", "5 uygulama". Long texts are adjacent literals joined
// without a gap, so the space before the inner closing quote matters.
constexpr TextEntry kTrTexts[] = {
    {u"app.name", u"Quillmoor"},
    {u"app.tagline", u"Linux için Divuz Lüks Verimlilik Paketi"},
    {u"category.windowAndWorkspace.title", u"Pencere ve Çalışma Alanı"},
    {u"category.inputAndHistory.title", u"Giriş ve Geçmiş"},
    {u"category.screenAndCapture.title", u"Ekran ve Yakalama"},
    {u"category.desktopEfficiency.title", u"Masaüstü Verimliliği"},
    {u"module.tessel.title", u"Tessel Izgarası"},
    {u"module.tessel.subtitle", u"Pencereleri hassas bir ızgaraya yerleştirmek için sürükleyin veya kısayollara basın"},
    {u"module.quicklink.title", u"Komut Paleti"},
    {u"module.quicklink.subtitle",
     u"Bağlantılar, uygulamalar, dosyalar, hesaplamalar, döviz ve saat dilimleri için anında başlatıcı"},
    {u"module.clipboard.title", u"Pano Geçmişi"},
    {u"module.clipboard.subtitle", u"Metin, görsel, dosya ve renkler için sabitleme destekli, aranabilir geçmiş"},
    {u"module.snippets.title", u"Metin Parçacıkları"},
    {u"module.snippets.subtitle", u"Dinamik şablonları her yerde genişletmek için kısa tetikleyiciler yazın"},
    {u"module.screenshot.title", u"Hızlı Yakalama"},
    {u"module.screenshot.subtitle", u"Anında not ekleme ve kopyalama ile hassas bölge yakalama"},
    {u"module.fileshelf.title", u"Dosya Rafı"},
    {u"module.fileshelf.subtitle", u"Dosyaları masaüstleri arasında sürüklemek için geçici, yüzen bırakma alanı"},
    {u"module.workspaces.title", u"Çalışma Alanları"},
    {u"module.workspaces.subtitle", u"Seçilmiş uygulama, URL, dosya ve yerleşim gruplarını tek tıkla başlatın"},
    {u"module.menubar.title", u"Menü Çubuğu Düzeni"},
    {u"module.menubar.subtitle", u"Menü çubuğu durum simgelerini düzenli biçimde gizleyin ve gösterin"},
    {u"module.alttab.title", u"Pencere Değiştirici"},
    {u"module.alttab.subtitle", u"Canlı küçük resimlerle görsel Alt-Tab pencere değiştirici"},
    {u"module.keepawake.title", u"Uyanık Tut"},
    {u"module.keepawake.subtitle",
     u"Ekranın ve sistemin uykuya geçmesini isteğe bağlı ya da zamanlayıcıyla engelleyin"},
    {u"module.quicknotes.title", u"Hızlı Notlar"},
    {u"module.quicknotes.subtitle", u"Renk kodlu 7 yüzen karalama defteri ve menü çubuğunda One Thing"},
    {u"module.utilities.title", u"Masaüstü Araçları"},
    {u"module.utilities.subtitle", u"Renk seçici, ekran cetveli ve hızlı sistem yardımcıları"},
    {u"module.recorder.title", u"Ekran Kaydedici"},
    {u"module.recorder.subtitle", u"Bir bölgeyi veya ekranı MP4 ya da GIF olarak akıcı biçimde kaydedin"},
    {u"ui.control_center.title", u"Denetim Merkezi"},
    {u"ui.control_center.active_modules", u"Etkin Modüller"},
    {u"ui.control_center.enable_all", u"Tümünü Etkinleştir"},
    {u"ui.control_center.open_palette", u"Komut Paletini Aç"},
    {u"ui.control_center.settings", u"Ayarlar"},
    {u"ui.control_center.quit", u"Quillmoor'dan Çık"},
    {u"ui.command_palette.placeholder", u"Komut, bağlantı, pano, hesaplama, döviz veya saat arayın..."},
    {u"ui.command_palette.empty", u"Bir komut, hesaplama veya anahtar sözcük yazın"},
    {u"ui.command_palette.no_results", u"Eşleşen komut yok"},
    {u"ui.command_palette.hint_enter", u"Çalıştır"},
    {u"ui.command_palette.hint_esc", u"Kapat"},
    {u"ui.settings.title", u"Ayarlar"},
    {u"ui.settings.general", u"Genel"},
    {u"ui.settings.overview", u"Genel Bakış"},
    {u"ui.settings.shortcut_not_registered", u"{shortcut} etkin değil: masaüstü bu kısayolu kabul etmedi"},
    {u"ui.settings.modules", u"Modüller"},
    {u"ui.settings.shortcuts", u"Kısayollar"},
    {u"ui.settings.language", u"Dil"},
    {u"ui.settings.launch_at_login", u"Oturum Açılışında Başlat"},
    {u"ui.settings.grid_size", u"Tessel Izgara Boyutları"},
    {u"ui.onboarding.welcome", u"Quillmoor'a Hoş Geldiniz"},
    {u"ui.onboarding.get_started", u"Başlayın"},
    {u"ui.onboarding.continue", u"Devam Et"},
    {u"ui.permissions.title", u"İzinler"},
    {u"ui.permissions.accessibility", u"Pencere ve Giriş Denetimi"},
    {u"ui.permissions.accessibility_desc",
     u"Tessel ile pencere boyutlandırma, metin parçacıkları ve genel kısayollar için gereklidir (XTest içeren X11 ve "
     u"EWMH uyumlu bir pencere yöneticisi gerekir)"},
    {u"ui.permissions.screen_recording", u"Ekran Kaydı"},
    {u"ui.permissions.screen_recording_desc",
     u"Hızlı Yakalama, Ekran Kaydedici ve Pencere Küçük Resimleri için gereklidir"},
    {u"ui.permissions.grant", u"Gereksinimleri Göster"},
    {u"ui.permissions.granted", u"İzin Verildi"},
    {u"ui.backup.title", u"Taşınabilir Yedek"},
    {u"ui.backup.export", u"Yedeği Dışa Aktar (.quillmoor-backup.json)"},
    {u"ui.backup.import", u"Yedeği İçe Aktar"},
    {u"ui.backup.export_success", u"Yedek başarıyla kaydedildi"},
    {u"ui.backup.import_success", u"Yedek başarıyla geri yüklendi"},
    {u"ui.hud.copied_to_clipboard", u"Panoya Kopyalandı"},
    {u"ui.settings.shortcut_in_use", u"{shortcut} etkin değil: {module} kullanıyor"},
    {u"ui.settings.shortcut_refused_advice",
     u"Başka bir program tutuyor, çoğu zaman pencere yöneticisi. Orada serbest bırakın (README yaygın olanlarda nasıl "
     u"yapılacağını gösterir), sonra modülü kapatıp yeniden açın ya da başka bir kısayol kaydedin."},
    {u"ui.hotkey.conflict_toast", u"{module} kısayol çakışması: {shortcut}"},
    {u"ui.hotkey.conflicts_toast", u"Kısayol çakışmaları: {list}"},
    {u"ui.permissions.available", u"{permission} bu masaüstünde kullanılabilir."},
    {u"ui.permissions.problem.wayland",
     u"Bu bir Wayland oturumu. Quillmoor'un diğer uygulamaların pencerelerine, tuşlarına ve ekrana ulaşması için bir "
     u"X11 oturumu gerekir; oturum açarken bir X11 (Xorg) oturumu seçin."},
    {u"ui.permissions.problem.no_display",
     u"Kullanılabilir bir X11 ekranı yok. Quillmoor'un bir X11 oturumuna ihtiyacı var."},
    {u"ui.permissions.problem.xwayland",
     u"Quillmoor bir Wayland oturumunda XWayland altında çalışıyor ve orada yerel Wayland uygulamalarına ya da ekranın "
     u"tamamına ulaşamıyor; oturum açarken bir X11 (Xorg) oturumu seçin."},
    {u"ui.permissions.problem.no_xtest",
     u"X sunucusunda, Quillmoor'un sizin yerinize yapıştırıp yazması için gereken XTEST uzantısı yok."},
    {u"ui.permissions.problem.no_window_manager",
     u"Çalışan bir EWMH pencere yöneticisi yok, bu yüzden diğer uygulamaların pencereleri listelenemez, taşınamaz veya "
     u"etkinleştirilemez."},
    {u"ui.permissions.problem.screen_unreadable", u"X sunucusu Quillmoor'un ekranı okumasına izin vermiyor."},
    // Shell: settings, backup, launch at login, links.
    {u"ui.settings.importing_backup", u"Yedek içe aktarılıyor…"},
    {u"ui.settings.change_kept_until_quit", u"{problem} Değişiklik, Quillmoor kapatılana kadar geçerlidir."},
    {u"ui.settings.autostart_not_created", u"Otomatik başlatma girdisi oluşturulamadı."},
    {u"ui.settings.autostart_not_removed", u"Otomatik başlatma girdisi kaldırılamadı."},
    {u"ui.settings.link_not_opened", u"{link} açılamadı: {reason}"},
    // Shell: clipboard history database.
    {u"ui.clipboard_history.off", u"Pano geçmişi kapalı: veritabanı açılamıyor"},
    {u"ui.clipboard_history.set_aside", u"Pano geçmişi bozulmuştu; {file} olarak saklandı"},
    // Shell: window titles.
    {u"ui.control_center.window_title", u"Quillmoor Denetim Merkezi"},
    {u"ui.capture.window_title", u"Quillmoor Yakalama"},
    // Shell: shortcut recorder.
    {u"ui.hotkey_recorder.prompt", u"Kısayola basın…"},
    {u"ui.hotkey_recorder.accessible_name", u"Kısayol {shortcut}"},
    // Shell: region and window selector.
    {u"ui.capture.region_hint", u"Bölge seçmek için sürükleyin · İptal için Esc"},
    {u"ui.capture.too_small", u"Daha büyük bir bölge sürükleyin (en az 8×8 pt) ya da iptal için Esc'ye basın"},
    {u"ui.capture.hover_window", u"Bir pencerenin üzerine gelin"},
    {u"ui.capture.window_hint", u"{window} · Yakalamak için tıklayın · İptal için Esc"},
    {u"ui.capture.dimensions", u"{width} × {height} px"},
    {u"ui.capture.mode_region", u"Bölge"},
    {u"ui.capture.mode_window", u"Pencere (Tab)"},
    // Shell: text fields at their limit.
    {u"ui.text_limit.cut.one", u"Buraya yalnızca {limit} karakter sığar; gerisi alınmadı."},
    {u"ui.text_limit.cut.other", u"Buraya yalnızca {limit} karakter sığar; gerisi alınmadı."},
    // Menu bar tidy.
    {u"module.menubar.state.collapsed", u"Daraltıldı"},
    {u"module.menubar.state.expanded", u"Genişletildi"},
    // Quick notes.
    {u"module.quicknotes.filled_pages", u"{count}/7 not"},
    // Command palette links.
    {u"module.quicklink.search_for", u"{link} içinde “{query}” ara"},
    // Workspaces.
    {u"module.workspaces.count.apps.one", u"{count} uygulama"},
    {u"module.workspaces.count.apps.other", u"{count} uygulama"},
    {u"module.workspaces.count.urls.one", u"{count} URL"},
    {u"module.workspaces.count.urls.other", u"{count} URL"},
    {u"module.workspaces.count.files.one", u"{count} dosya"},
    {u"module.workspaces.count.files.other", u"{count} dosya"},
    {u"module.workspaces.count.layouts.one", u"{count} yerleşim"},
    {u"module.workspaces.count.layouts.other", u"{count} yerleşim"},
    {u"Finder", u"Klasörde göster"},
};

// Holds a single row whose key does not occur in kTrTexts, so neither table overrides the other.
// "On üç" means thirteen and matches the thirteen module titles in kTrTexts; adding or dropping a
// module means rewording this sentence by hand. The main table has fixed numbers of the same kind:
// the 7 in the quick notes subtitle and in "{count}/7 not" (a count of 3 reads "3/7 not"), and the
// 8×8 in the hint for a region that is too small. None of them is a slot, so a changed limit in
// the program does not reach these texts.
constexpr TextEntry kTrChannelTexts[] = {
    {u"ui.onboarding.subtitle", u"On üç odaklı araç, tek bir sakin Linux çalışma alanında bir arada."},
};

} // namespace

// Gives code outside this file its way to the main table, because the unnamed namespace keeps the
// array itself private to the file. The array converts to TextEntries in the return statement, and
// its length is deduced from the rows, so a new row needs no count changed anywhere here. Being
// constexpr at namespace scope, the array is filled before any run-time initialisation and lives
// until the program ends, so the rows can be read from a static initialiser or kept by address.
TextEntries tr() { return kTrTexts; }
// Returns the onboarding subtitle row, which tr() does not contain; a caller that needs the
// complete Turkish wording has to read both results. Keep a key in one of the two tables only. The
// compiler accepts the same key twice, and nothing here decides which text would then count. Equal
// texts under different keys are fine, though: "Ayarlar" appears both for the control center entry
// and for the settings title, and each can be reworded alone.
TextEntries trChannel() { return kTrChannelTexts; }

} // namespace qm::QuillmoorLocales
