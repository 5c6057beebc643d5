// Arabic texts.
#include "core/I18n/QuillmoorLocales.hpp"

namespace qm::QuillmoorLocales {
namespace {

// Supplies the Arabic interface texts as constant pairs of key and text. Two tables sit in the
// unnamed namespace, where no other file can name them, and two functions at the end give them out
// as TextEntries. The keys are the ones the other language tables use, so a key must stay letter
// for letter the same while its text is free to change. Nothing is computed or changed at run
// time, so the calls may come in either order and as often as wanted.
constexpr TextEntry kArTexts[] = {
    {u"app.name", u"Quillmoor"},
    {u"app.tagline", u"Divuz: حزمة الإنتاجية الفاخرة لنظام Linux"},
    {u"category.windowAndWorkspace.title", u"النوافذ ومساحات العمل"},
    {u"category.inputAndHistory.title", u"الإدخال والسجل"},
    {u"category.screenAndCapture.title", u"الشاشة والالتقاط"},
    {u"category.desktopEfficiency.title", u"كفاءة سطح المكتب"},
    {u"module.tessel.title", u"شبكة Tessel"},
    {u"module.tessel.subtitle", u"اسحب النوافذ أو استخدم اختصارات المفاتيح لمحاذاتها على شبكة دقيقة"},
    {u"module.quicklink.title", u"لوحة الأوامر"},
    {u"module.quicklink.subtitle",
     u"مشغّل فوري للروابط والتطبيقات والملفات والعمليات الحسابية والعملات والمناطق الزمنية"},
    {u"module.clipboard.title", u"سجل الحافظة"},
    {u"module.clipboard.subtitle", u"سجل قابل للبحث للنصوص والصور والملفات والألوان مع إمكانية التثبيت"},
    {u"module.snippets.title", u"مقتطفات نصية"},
    {u"module.snippets.subtitle", u"اكتب مشغّلات قصيرة لتوسيع قوالب ديناميكية في أي مكان"},
    {u"module.screenshot.title", u"التقاط سريع"},
    {u"module.screenshot.subtitle", u"التقاط دقيق لمنطقة من الشاشة مع تعليق توضيحي ونسخ فوريين"},
    {u"module.fileshelf.title", u"رف الملفات"},
    {u"module.fileshelf.subtitle", u"منطقة إفلات عائمة مؤقتة لسحب الملفات بين أسطح المكتب"},
    {u"module.workspaces.title", u"مساحات العمل"},
    {u"module.workspaces.subtitle", u"شغّل مجموعات منتقاة من التطبيقات والروابط والملفات والتخطيطات بنقرة واحدة"},
    {u"module.menubar.title", u"ترتيب شريط القوائم"},
    {u"module.menubar.subtitle", u"إخفاء أيقونات الحالة في شريط القوائم وإظهارها بسلاسة"},
    {u"module.alttab.title", u"مبدّل النوافذ"},
    {u"module.alttab.subtitle", u"مبدّل نوافذ مرئي بأسلوب Alt-Tab مع صور مصغّرة حيّة"},
    {u"module.keepawake.title", u"البقاء مستيقظًا"},
    {u"module.keepawake.subtitle", u"منع سكون الشاشة والنظام عند الطلب أو بمؤقّت"},
    {u"module.quicknotes.title", u"ملاحظات سريعة"},
    {u"module.quicknotes.subtitle", u"7 مسودات عائمة مرمّزة بالألوان إضافةً إلى One Thing في شريط القوائم"},
    {u"module.utilities.title", u"أدوات سطح المكتب"},
    {u"module.utilities.subtitle", u"منتقي الألوان ومسطرة الشاشة ومساعدات سريعة للنظام"},
    {u"module.recorder.title", u"مسجّل الشاشة"},
    {u"module.recorder.subtitle", u"تسجيل سلس لمنطقة أو للشاشة كاملة بصيغة MP4 أو GIF"},
    {u"ui.control_center.title", u"مركز التحكم"},
    {u"ui.control_center.active_modules", u"الوحدات النشطة"},
    {u"ui.control_center.enable_all", u"تفعيل الكل"},
    {u"ui.control_center.open_palette", u"فتح لوحة الأوامر"},
    {u"ui.control_center.settings", u"الإعدادات"},
    {u"ui.control_center.quit", u"إنهاء Quillmoor"},
    {u"ui.command_palette.placeholder", u"ابحث في الأوامر والروابط والحافظة والحسابات والعملات أو الوقت..."},
    {u"ui.command_palette.empty", u"اكتب أمرًا أو عملية حسابية أو كلمة مفتاحية"},
    {u"ui.command_palette.no_results", u"لا توجد أوامر مطابقة"},
    {u"ui.command_palette.hint_enter", u"تشغيل"},
    {u"ui.command_palette.hint_esc", u"إغلاق"},
    {u"ui.settings.title", u"الإعدادات"},
    {u"ui.settings.general", u"عام"},
    {u"ui.settings.overview", u"نظرة عامة"},
    {u"ui.settings.shortcut_not_registered", u"{shortcut} غير مفعّل: لم يقبله سطح المكتب"},
    {u"ui.settings.modules", u"الوحدات"},
    {u"ui.settings.shortcuts", u"الاختصارات"},
    {u"ui.settings.language", u"اللغة"},
    {u"ui.settings.launch_at_login", u"التشغيل عند تسجيل الدخول"},
    {u"ui.settings.grid_size", u"أبعاد شبكة Tessel"},
    {u"ui.onboarding.welcome", u"مرحبًا بك في Quillmoor"},
    {u"ui.onboarding.get_started", u"ابدأ"},
    {u"ui.onboarding.continue", u"متابعة"},
    {u"ui.permissions.title", u"الأذونات"},
    {u"ui.permissions.accessibility", u"التحكم في النوافذ والإدخال"},
    {u"ui.permissions.accessibility_desc",
     u"مطلوب لتغيير حجم النوافذ في Tessel والمقتطفات النصية واختصارات المفاتيح العامة (يتطلب X11 مع XTest ومدير نوافذ "
     u"يدعم EWMH)"},
    {u"ui.permissions.screen_recording", u"تسجيل الشاشة"},
    {u"ui.permissions.screen_recording_desc", u"مطلوب للالتقاط السريع ومسجّل الشاشة والصور المصغّرة للنوافذ"},
    {u"ui.permissions.grant", u"عرض المتطلبات"},
    {u"ui.permissions.granted", u"تم المنح"},
    {u"ui.backup.title", u"نسخة احتياطية محمولة"},
    {u"ui.backup.export", u"تصدير نسخة احتياطية (\u2066.quillmoor-backup.json\u2069)"},
    {u"ui.backup.import", u"استيراد نسخة احتياطية"},
    {u"ui.backup.export_success", u"تم حفظ النسخة الاحتياطية بنجاح"},
    {u"ui.backup.import_success", u"تمت استعادة النسخة الاحتياطية بنجاح"},
    {u"ui.storage.no_room", u"لا مساحة لهذا في {file}: لا يتسع لأكثر من {size}. اختصره أو احذف شيئًا أولًا."},
    {u"ui.hud.copied_to_clipboard", u"تم النسخ إلى الحافظة"},
    {u"ui.settings.shortcut_in_use", u"{shortcut} غير مفعّل: تستخدمه {module}"},
    {u"ui.settings.shortcut_refused_advice",
     u"يحتفظ به برنامج آخر، غالبًا مدير النوافذ. حرّره هناك (يبيّن ملف README الطريقة في المديرين الشائعين)، ثم أوقف "
     u"الوحدة وشغّلها مجددًا، أو سجّل اختصارًا آخر."},
    {u"ui.hotkey.conflict_toast", u"تعارض في اختصار {module}: {shortcut}"},
    {u"ui.hotkey.conflicts_toast", u"تعارضات في الاختصارات: {list}"},
    {u"ui.permissions.available", u"{permission} متاح على سطح المكتب هذا."},
    {u"ui.permissions.problem.wayland",
     u"هذه جلسة Wayland. يحتاج Quillmoor إلى جلسة X11 للوصول إلى نوافذ التطبيقات الأخرى ومفاتيحها والشاشة؛ اختر جلسة "
     u"X11 (Xorg) عند تسجيل الدخول."},
    {u"ui.permissions.problem.no_display", u"لا تتوفر شاشة X11. يحتاج Quillmoor إلى جلسة X11."},
    {u"ui.permissions.problem.xwayland",
     u"يعمل Quillmoor عبر XWayland في جلسة Wayland، حيث لا يمكنه الوصول إلى تطبيقات Wayland الأصلية ولا إلى الشاشة "
     u"كاملة؛ اختر جلسة X11 (Xorg) عند تسجيل الدخول."},
    {u"ui.permissions.problem.no_xtest",
     u"يفتقر خادم X إلى الامتداد XTEST الذي يحتاجه Quillmoor للّصق والكتابة نيابةً عنك."},
    {u"ui.permissions.problem.no_window_manager",
     u"لا يعمل أي مدير نوافذ EWMH، لذا لا يمكن عرض نوافذ التطبيقات الأخرى أو نقلها أو تنشيطها."},
    {u"ui.permissions.problem.screen_unreadable", u"لا يسمح خادم X لـ Quillmoor بقراءة الشاشة."},
    {u"Finder", u"إظهار في المجلد"},
};

// Holds the onboarding subtitle, a key that kArTexts does not have. The number in the sentence is
// a written-out thirteen and matches the thirteen modules that have a title and subtitle in
// kArTexts, so adding or dropping a module means rewording this line too. The array needs at least
// one row, because C++ does not accept an empty initialiser for an array of unknown size.
constexpr TextEntry kArChannelTexts[] = {
    {u"ui.onboarding.subtitle", u"ثلاث عشرة أداة مركّزة تجتمع في مساحة عمل Linux واحدة هادئة."},
};

} // namespace

// Stands outside the unnamed namespace so that other files can link to it; the table itself has
// internal linkage and is reachable only this way. The array is constexpr with static storage, so
// it is ready before any dynamic initialisation and lasts until the program ends.
TextEntries ar() { return kArTexts; }
// Shares no key with ar(), so the order in which the two lists are searched cannot change a
// result, but a search of ar() alone does not find ui.onboarding.subtitle.
TextEntries arChannel() { return kArChannelTexts; }

} // namespace qm::QuillmoorLocales
