// Hindi texts.
#include "core/I18n/QuillmoorLocales.hpp"

namespace qm::QuillmoorLocales {
namespace {

// Pairs the program's keys with Hindi texts. Keys, placeholder names, the backup file suffix and
// technical names such as X11, XTEST and EWMH stay in Latin letters, while the words around them
// are in Devanagari. Entries have to be found by key and not by position: Hindi has no "many"
// plural forms, so from the first plural group onward the same index points to different keys here
// and in the French table. A vowel sign is a UTF-16 unit of its own, so "की" counts as two units
// although it reads as one syllable.
constexpr TextEntry kHiTexts[] = {
    {u"app.name", u"Quillmoor"},
    {u"app.tagline", u"Linux के लिए Divuz लक्ज़री दक्षता सूट"},
    {u"category.windowAndWorkspace.title", u"विंडो और वर्कस्पेस"},
    {u"category.inputAndHistory.title", u"इनपुट और इतिहास"},
    {u"category.screenAndCapture.title", u"स्क्रीन और कैप्चर"},
    {u"category.desktopEfficiency.title", u"डेस्कटॉप दक्षता"},
    {u"module.tessel.title", u"Tessel ग्रिड"},
    {u"module.tessel.subtitle", u"विंडो को सटीक ग्रिड पर जमाने के लिए खींचें या हॉटकी दबाएँ"},
    {u"module.quicklink.title", u"कमांड पैलेट"},
    {u"module.quicklink.subtitle", u"लिंक, ऐप, फ़ाइलों, गणना, मुद्रा और टाइमज़ोन के लिए त्वरित लॉन्चर"},
    {u"module.clipboard.title", u"क्लिपबोर्ड इतिहास"},
    {u"module.clipboard.subtitle", u"टेक्स्ट, छवियों, फ़ाइलों और रंगों का खोजने योग्य इतिहास, पिन करने की सुविधा के साथ"},
    {u"module.snippets.title", u"टेक्स्ट स्निपेट"},
    {u"module.snippets.subtitle", u"कहीं भी डायनेमिक टेम्पलेट विस्तारित करने के लिए छोटे ट्रिगर टाइप करें"},
    {u"module.screenshot.title", u"क्विक कैप्चर"},
    {u"module.screenshot.subtitle", u"तुरंत एनोटेशन और कॉपी के साथ सटीक क्षेत्र कैप्चर"},
    {u"module.fileshelf.title", u"फ़ाइल शेल्फ़"},
    {u"module.fileshelf.subtitle", u"डेस्कटॉप के बीच फ़ाइलें खींचने के लिए अस्थायी तैरता ड्रॉप-ज़ोन"},
    {u"module.workspaces.title", u"वर्कस्पेस"},
    {u"module.workspaces.subtitle", u"ऐप, URL, फ़ाइलों और लेआउट के चुने हुए समूह एक क्लिक में खोलें"},
    {u"module.menubar.title", u"मेनू बार व्यवस्था"},
    {u"module.menubar.subtitle", u"मेनू बार के स्टेटस आइकन साफ़-सुथरे ढंग से छिपाएँ और दिखाएँ"},
    {u"module.alttab.title", u"विंडो स्विचर"},
    {u"module.alttab.subtitle", u"लाइव थंबनेल के साथ विज़ुअल Alt-Tab विंडो स्विचर"},
    {u"module.keepawake.title", u"जागृत रखें"},
    {u"module.keepawake.subtitle", u"माँग पर या टाइमर से डिस्प्ले और सिस्टम की स्लीप रोकें"},
    {u"module.quicknotes.title", u"त्वरित नोट्स"},
    {u"module.quicknotes.subtitle", u"7 रंग-कोडित तैरते स्क्रैचपैड और मेनू बार में One Thing"},
    {u"module.utilities.title", u"डेस्कटॉप उपयोगिताएँ"},
    {u"module.utilities.subtitle", u"कलर पिकर, स्क्रीन रूलर और त्वरित सिस्टम सहायक"},
    {u"module.recorder.title", u"स्क्रीन रिकॉर्डर"},
    {u"module.recorder.subtitle", u"किसी क्षेत्र या पूरे डिस्प्ले की MP4 या GIF में सहज रिकॉर्डिंग"},
    {u"ui.control_center.title", u"कंट्रोल सेंटर"},
    {u"ui.control_center.active_modules", u"सक्रिय मॉड्यूल"},
    {u"ui.control_center.enable_all", u"सभी सक्षम करें"},
    {u"ui.control_center.open_palette", u"कमांड पैलेट खोलें"},
    {u"ui.control_center.settings", u"सेटिंग्स"},
    {u"ui.control_center.quit", u"Quillmoor बंद करें"},
    {u"ui.command_palette.placeholder", u"कमांड, लिंक, क्लिपबोर्ड, गणना, मुद्रा या समय खोजें..."},
    {u"ui.command_palette.empty", u"कोई कमांड, गणना या कीवर्ड टाइप करें"},
    {u"ui.command_palette.no_results", u"कोई मेल खाता कमांड नहीं"},
    {u"ui.command_palette.hint_enter", u"चलाएँ"},
    {u"ui.command_palette.hint_esc", u"बंद करें"},
    {u"ui.settings.title", u"सेटिंग्स"},
    {u"ui.settings.general", u"सामान्य"},
    {u"ui.settings.overview", u"अवलोकन"},
    {u"ui.settings.shortcut_not_registered", u"{shortcut} सक्रिय नहीं है: डेस्कटॉप ने इसे स्वीकार नहीं किया"},
    {u"ui.settings.modules", u"मॉड्यूल"},
    {u"ui.settings.shortcuts", u"शॉर्टकट"},
    {u"ui.settings.language", u"भाषा"},
    {u"ui.settings.launch_at_login", u"लॉगिन पर शुरू करें"},
    {u"ui.settings.grid_size", u"Tessel ग्रिड आयाम"},
    {u"ui.onboarding.welcome", u"Quillmoor में आपका स्वागत है"},
    {u"ui.onboarding.get_started", u"शुरू करें"},
    {u"ui.onboarding.continue", u"जारी रखें"},
    {u"ui.permissions.title", u"अनुमतियाँ"},
    {u"ui.permissions.accessibility", u"विंडो और इनपुट नियंत्रण"},
    {u"ui.permissions.accessibility_desc",
     u"Tessel से विंडो का आकार बदलने, स्निपेट और ग्लोबल हॉटकी के लिए आवश्यक (XTest वाला X11 और EWMH विंडो मैनेजर चाहिए)"},
    {u"ui.permissions.screen_recording", u"स्क्रीन रिकॉर्डिंग"},
    {u"ui.permissions.screen_recording_desc", u"क्विक कैप्चर, स्क्रीन रिकॉर्डर और विंडो थंबनेल के लिए आवश्यक"},
    {u"ui.permissions.grant", u"आवश्यकताएँ दिखाएँ"},
    {u"ui.permissions.granted", u"अनुमति दी गई"},
    {u"ui.backup.title", u"पोर्टेबल बैकअप"},
    {u"ui.backup.export", u"बैकअप निर्यात करें (.quillmoor-backup.json)"},
    {u"ui.backup.import", u"बैकअप आयात करें"},
    {u"ui.backup.export_success", u"बैकअप सफलतापूर्वक सहेजा गया"},
    {u"ui.backup.import_success", u"बैकअप सफलतापूर्वक पुनर्स्थापित किया गया"},
    {u"ui.hud.copied_to_clipboard", u"क्लिपबोर्ड पर कॉपी किया गया"},
    {u"ui.settings.shortcut_in_use", u"{shortcut} सक्रिय नहीं है: इसे {module} इस्तेमाल करता है"},
    {u"ui.settings.shortcut_refused_advice",
     u"कोई दूसरा प्रोग्राम इसे पकड़े हुए है, अक्सर विंडो मैनेजर। इसे वहाँ मुक्त करें (आम विंडो मैनेजरों का तरीका README में है), फिर मॉड्यूल को "
     u"बंद करके फिर चालू करें, या कोई दूसरा शॉर्टकट रिकॉर्ड करें।"},
    {u"ui.hotkey.conflict_toast", u"{module} शॉर्टकट टकराव: {shortcut}"},
    {u"ui.hotkey.conflicts_toast", u"शॉर्टकट टकराव: {list}"},
    {u"ui.permissions.available", u"{permission} इस डेस्कटॉप पर उपलब्ध है।"},
    {u"ui.permissions.problem.wayland",
     u"यह Wayland सत्र है। दूसरे ऐप्स की विंडो, कुंजियों और स्क्रीन तक पहुँचने के लिए Quillmoor को X11 सत्र चाहिए; लॉग इन करते समय X11 "
     u"(Xorg) सत्र चुनें।"},
    {u"ui.permissions.problem.no_display", u"कोई X11 डिस्प्ले उपलब्ध नहीं है। Quillmoor को X11 सत्र चाहिए।"},
    {u"ui.permissions.problem.xwayland",
     u"Quillmoor एक Wayland सत्र में XWayland के तहत चल रहा है, जहाँ यह मूल Wayland ऐप्स या पूरी स्क्रीन तक नहीं पहुँच सकता; लॉग इन "
     u"करते समय X11 (Xorg) सत्र चुनें।"},
    {u"ui.permissions.problem.no_xtest",
     u"X सर्वर में XTEST एक्सटेंशन नहीं है, जिसकी Quillmoor को आपके लिए पेस्ट करने और टाइप करने के लिए ज़रूरत है।"},
    {u"ui.permissions.problem.no_window_manager",
     u"कोई EWMH विंडो मैनेजर नहीं चल रहा, इसलिए दूसरे ऐप्स की विंडो न सूचीबद्ध हो सकती हैं, न खिसकाई जा सकती हैं, न सक्रिय की जा सकती "
     u"हैं।"},
    {u"ui.permissions.problem.screen_unreadable", u"X सर्वर Quillmoor को स्क्रीन पढ़ने नहीं देता।"},
    // Shell: settings, backup, launch at login, links.
    {u"ui.settings.importing_backup", u"बैकअप इम्पोर्ट हो रहा है…"},
    {u"ui.settings.change_kept_until_quit", u"{problem} यह बदलाव Quillmoor बंद होने तक लागू रहेगा।"},
    {u"ui.settings.autostart_not_created", u"ऑटोस्टार्ट प्रविष्टि नहीं बनाई जा सकी।"},
    {u"ui.settings.autostart_not_removed", u"ऑटोस्टार्ट प्रविष्टि हटाई नहीं जा सकी।"},
    {u"ui.settings.link_not_opened", u"{link} नहीं खोला जा सका: {reason}"},
    // Shell: clipboard history database.
    {u"ui.clipboard_history.off", u"क्लिपबोर्ड इतिहास बंद है: उसका डेटाबेस नहीं खुल रहा"},
    {u"ui.clipboard_history.set_aside", u"क्लिपबोर्ड इतिहास खराब हो गया था; उसे {file} के रूप में रखा गया है"},
    // Shell: window titles.
    {u"ui.control_center.window_title", u"Quillmoor कंट्रोल सेंटर"},
    {u"ui.capture.window_title", u"Quillmoor कैप्चर"},
    // Shell: shortcut recorder.
    {u"ui.hotkey_recorder.prompt", u"शॉर्टकट दबाएँ…"},
    {u"ui.hotkey_recorder.accessible_name", u"शॉर्टकट {shortcut}"},
    // Shell: region and window selector.
    {u"ui.capture.region_hint", u"क्षेत्र चुनने के लिए खींचें · रद्द करने के लिए Esc"},
    {u"ui.capture.too_small", u"बड़ा क्षेत्र खींचें (कम से कम 8×8 pt) या रद्द करने के लिए Esc दबाएँ"},
    {u"ui.capture.hover_window", u"किसी विंडो पर पॉइंटर ले जाएँ"},
    {u"ui.capture.window_hint", u"{window} · कैप्चर के लिए क्लिक करें · रद्द करने के लिए Esc"},
    {u"ui.capture.dimensions", u"{width} × {height} px"},
    {u"ui.capture.mode_region", u"क्षेत्र"},
    {u"ui.capture.mode_window", u"विंडो (Tab)"},
    // Shell: text fields at their limit.
    {u"ui.text_limit.cut.one", u"यहाँ केवल {limit} वर्ण आ सकता है; बाकी छोड़ दिया गया।"},
    {u"ui.text_limit.cut.other", u"यहाँ केवल {limit} वर्ण आ सकते हैं; बाकी छोड़ दिया गया।"},
    // Menu bar tidy.
    {u"module.menubar.state.collapsed", u"समेटा हुआ"},
    {u"module.menubar.state.expanded", u"फैला हुआ"},
    // Quick notes.
    {u"module.quicknotes.filled_pages", u"{count}/7 नोट"},
    // Command palette links.
    {u"module.quicklink.search_for", u"{link} पर “{query}” खोजें"},
    // Workspaces.
    {u"module.workspaces.count.apps.one", u"{count} ऐप"},
    {u"module.workspaces.count.apps.other", u"{count} ऐप"},
    {u"module.workspaces.count.urls.one", u"{count} URL"},
    {u"module.workspaces.count.urls.other", u"{count} URL"},
    {u"module.workspaces.count.files.one", u"{count} फ़ाइल"},
    {u"module.workspaces.count.files.other", u"{count} फ़ाइलें"},
    {u"module.workspaces.count.layouts.one", u"{count} लेआउट"},
    {u"module.workspaces.count.layouts.other", u"{count} लेआउट"},
    {u"Finder", u"फ़ोल्डर में दिखाएँ"},
};

// Keeps the onboarding subtitle out of kHiTexts, under the same key as in the French and
// Indonesian counterparts. "तेरह" means thirteen and agrees with the thirteen modules titled in
// the main table; as it is a word and not a placeholder, nothing updates it when the module list
// changes. If this entry were removed, the array could not stay behind with empty braces, since
// its size is deduced from them.
constexpr TextEntry kHiChannelTexts[] = {
    {u"ui.onboarding.subtitle", u"तेरह केंद्रित उपयोगिताएँ, एक शांत Linux वर्कस्पेस में एकजुट।"},
};

} // namespace

// Gives other source files access to kHiTexts, which has internal linkage. Changing a text or
// adding an entry needs no edit here, because the array type, including its length, is taken from
// the definition above when it converts to TextEntries. The data is constant and lives until the
// program ends, so the call has no set-up step that must come first.
TextEntries hi() { return kHiTexts; }
// Returns the one-entry table and not the main one. The onboarding subtitle can be reached only
// this way, as its key does not occur in the result of hi(). Code that wants the full set of Hindi
// texts therefore needs both functions.
TextEntries hiChannel() { return kHiChannelTexts; }

} // namespace qm::QuillmoorLocales
