// Korean texts.
#include "core/I18n/QuillmoorLocales.hpp"

namespace qm::QuillmoorLocales {
namespace {

// Korean particles change with the final sound of the word before them, which is unknown when a
// slot comes first. Such rows therefore write both forms: {link}을(를), {shortcut}이(가), {file}(으)로.
// The shortcut_not_registered row avoids the choice by putting the fixed noun 단축키 after the slot,
// and 에서 after {module} or {link} does not vary. Particles attach without a space, so add none
// after the closing brace. Counted texts need just .other, as Korean has one plural form: 3 gives
// "앱 3개". The 8×8 pt in too_small is literal and must follow the selector's real minimum.
constexpr TextEntry kKoTexts[] = {
    {u"app.name", u"Quillmoor"},
    {u"app.tagline", u"Linux용 Divuz 럭셔리 효율성 제품군"},
    {u"category.windowAndWorkspace.title", u"창 및 작업 공간"},
    {u"category.inputAndHistory.title", u"입력 및 기록"},
    {u"category.screenAndCapture.title", u"화면 및 캡처"},
    {u"category.desktopEfficiency.title", u"데스크톱 효율성"},
    {u"module.tessel.title", u"Tessel 그리드"},
    {u"module.tessel.subtitle", u"드래그하거나 단축키를 눌러 창을 정밀한 그리드에 맞추세요"},
    {u"module.quicklink.title", u"명령 팔레트"},
    {u"module.quicklink.subtitle", u"링크, 앱, 파일, 계산, 환율 및 시간대를 위한 즉시 실행기"},
    {u"module.clipboard.title", u"클립보드 기록"},
    {u"module.clipboard.subtitle", u"텍스트, 이미지, 파일, 색상을 검색하고 고정할 수 있는 기록"},
    {u"module.snippets.title", u"텍스트 스니펫"},
    {u"module.snippets.subtitle", u"짧은 트리거를 입력해 어디서나 동적 템플릿을 확장하세요"},
    {u"module.screenshot.title", u"빠른 캡처"},
    {u"module.screenshot.subtitle", u"즉시 주석을 달고 복사할 수 있는 정밀한 영역 캡처"},
    {u"module.fileshelf.title", u"파일 선반"},
    {u"module.fileshelf.subtitle", u"데스크톱 간에 파일을 끌어 옮기기 위한 임시 플로팅 드롭 영역"},
    {u"module.workspaces.title", u"작업 공간"},
    {u"module.workspaces.subtitle", u"엄선한 앱, URL, 파일, 레이아웃 그룹을 클릭 한 번으로 실행"},
    {u"module.menubar.title", u"메뉴 막대 정리"},
    {u"module.menubar.subtitle", u"메뉴 막대 상태 아이콘을 깔끔하게 숨기고 표시"},
    {u"module.alttab.title", u"창 전환기"},
    {u"module.alttab.subtitle", u"실시간 미리보기가 있는 시각적 Alt-Tab 창 전환기"},
    {u"module.keepawake.title", u"깨어 있기"},
    {u"module.keepawake.subtitle", u"필요할 때나 타이머로 디스플레이와 시스템 잠자기 방지"},
    {u"module.quicknotes.title", u"빠른 메모"},
    {u"module.quicknotes.subtitle", u"색상별 플로팅 메모장 7개와 메뉴 막대의 One Thing"},
    {u"module.utilities.title", u"데스크톱 유틸리티"},
    {u"module.utilities.subtitle", u"색상 선택기, 화면 눈금자, 빠른 시스템 도우미"},
    {u"module.recorder.title", u"화면 녹화기"},
    {u"module.recorder.subtitle", u"영역 또는 디스플레이를 MP4나 GIF로 부드럽게 녹화"},
    {u"ui.control_center.title", u"제어 센터"},
    {u"ui.control_center.active_modules", u"활성 모듈"},
    {u"ui.control_center.enable_all", u"모두 활성화"},
    {u"ui.control_center.open_palette", u"명령 팔레트 열기"},
    {u"ui.control_center.settings", u"설정"},
    {u"ui.control_center.quit", u"Quillmoor 종료"},
    {u"ui.command_palette.placeholder", u"명령, 링크, 클립보드, 계산, 환율 또는 시간 검색..."},
    {u"ui.command_palette.empty", u"명령, 계산식 또는 키워드를 입력하세요"},
    {u"ui.command_palette.no_results", u"일치하는 명령 없음"},
    {u"ui.command_palette.hint_enter", u"실행"},
    {u"ui.command_palette.hint_esc", u"닫기"},
    {u"ui.settings.title", u"설정"},
    {u"ui.settings.general", u"일반"},
    {u"ui.settings.overview", u"개요"},
    {u"ui.settings.shortcut_not_registered",
     u"{shortcut} 단축키가 활성화되지 않았습니다: 데스크톱에서 허용하지 않았습니다"},
    {u"ui.settings.modules", u"모듈"},
    {u"ui.settings.shortcuts", u"단축키"},
    {u"ui.settings.language", u"언어"},
    {u"ui.settings.launch_at_login", u"로그인 시 실행"},
    {u"ui.settings.grid_size", u"Tessel 그리드 크기"},
    {u"ui.onboarding.welcome", u"Quillmoor에 오신 것을 환영합니다"},
    {u"ui.onboarding.get_started", u"시작하기"},
    {u"ui.onboarding.continue", u"계속"},
    {u"ui.permissions.title", u"권한"},
    {u"ui.permissions.accessibility", u"창 및 입력 제어"},
    {u"ui.permissions.accessibility_desc",
     u"Tessel 창 크기 조정, 스니펫, 전역 단축키에 필요합니다(XTest를 지원하는 X11과 EWMH 창 관리자 필요)"},
    {u"ui.permissions.screen_recording", u"화면 녹화"},
    {u"ui.permissions.screen_recording_desc", u"빠른 캡처, 화면 녹화기, 창 미리보기에 필요합니다"},
    {u"ui.permissions.grant", u"요구 사항 보기"},
    {u"ui.permissions.granted", u"허용됨"},
    {u"ui.backup.title", u"휴대용 백업"},
    {u"ui.backup.export", u"백업 내보내기 (.quillmoor-backup.json)"},
    {u"ui.backup.import", u"백업 가져오기"},
    {u"ui.backup.export_success", u"백업을 저장했습니다"},
    {u"ui.backup.import_success", u"백업을 복원했습니다"},
    {u"ui.hud.copied_to_clipboard", u"클립보드에 복사됨"},
    {u"ui.settings.shortcut_in_use", u"{shortcut}이(가) 활성화되지 않았습니다: {module}에서 사용 중입니다"},
    {u"ui.settings.shortcut_refused_advice",
     u"다른 프로그램(대개 창 관리자)이 사용 중입니다. 그곳에서 해제한 뒤(주요 창 관리자의 방법은 README에 있습니다) "
     u"모듈을 껐다가 다시 켜거나 다른 단축키를 기록하세요."},
    {u"ui.hotkey.conflict_toast", u"{module} 단축키 충돌: {shortcut}"},
    {u"ui.hotkey.conflicts_toast", u"단축키 충돌: {list}"},
    {u"ui.permissions.available", u"{permission}을(를) 이 데스크톱에서 사용할 수 있습니다."},
    {u"ui.permissions.problem.wayland",
     u"Wayland 세션입니다. Quillmoor가 다른 앱의 창, 키, 화면에 접근하려면 X11 세션이 필요합니다. 로그인할 때 X11 "
     u"(Xorg) 세션을 선택하세요."},
    {u"ui.permissions.problem.no_display",
     u"사용할 수 있는 X11 디스플레이가 없습니다. Quillmoor에는 X11 세션이 필요합니다."},
    {u"ui.permissions.problem.xwayland",
     u"Quillmoor가 Wayland 세션의 XWayland에서 실행 중이어서 기본 Wayland 앱이나 전체 화면에 접근할 수 없습니다. "
     u"로그인할 때 X11 (Xorg) 세션을 선택하세요."},
    {u"ui.permissions.problem.no_xtest",
     u"X 서버에 XTEST 확장이 없습니다. Quillmoor가 대신 붙여넣고 입력하려면 이 확장이 필요합니다."},
    {u"ui.permissions.problem.no_window_manager",
     u"EWMH 창 관리자가 실행 중이 아니어서 다른 앱의 창을 나열하거나 옮기거나 활성화할 수 없습니다."},
    {u"ui.permissions.problem.screen_unreadable", u"X 서버가 Quillmoor의 화면 읽기를 허용하지 않습니다."},
    // Shell: settings, backup, launch at login, links.
    {u"ui.settings.importing_backup", u"백업을 가져오는 중…"},
    {u"ui.settings.change_kept_until_quit", u"{problem} 이 변경 사항은 Quillmoor를 종료할 때까지 유지됩니다."},
    {u"ui.settings.autostart_not_created", u"자동 시작 항목을 만들 수 없습니다."},
    {u"ui.settings.autostart_not_removed", u"자동 시작 항목을 제거할 수 없습니다."},
    {u"ui.settings.link_not_opened", u"{link}을(를) 열 수 없습니다: {reason}"},
    // Shell: clipboard history database.
    {u"ui.clipboard_history.off", u"클립보드 기록이 꺼져 있습니다: 데이터베이스를 열 수 없습니다"},
    {u"ui.clipboard_history.set_aside", u"클립보드 기록이 손상되어 {file}(으)로 보관했습니다"},
    // Shell: window titles.
    {u"ui.control_center.window_title", u"Quillmoor 제어 센터"},
    {u"ui.capture.window_title", u"Quillmoor 캡처"},
    // Shell: shortcut recorder.
    {u"ui.hotkey_recorder.prompt", u"단축키를 누르세요…"},
    {u"ui.hotkey_recorder.accessible_name", u"단축키 {shortcut}"},
    // Shell: region and window selector.
    {u"ui.capture.region_hint", u"드래그하여 영역 선택 · Esc로 취소"},
    {u"ui.capture.too_small", u"더 큰 영역을 드래그하거나(최소 8×8 pt) Esc로 취소하세요"},
    {u"ui.capture.hover_window", u"창 위에 포인터를 올리세요"},
    {u"ui.capture.window_hint", u"{window} · 클릭하여 캡처 · Esc로 취소"},
    {u"ui.capture.dimensions", u"{width} × {height} px"},
    {u"ui.capture.mode_region", u"영역"},
    {u"ui.capture.mode_window", u"창(Tab)"},
    // Shell: text fields at their limit.
    {u"ui.text_limit.cut.other", u"여기에는 {limit}자까지만 들어갑니다. 나머지는 제외했습니다."},
    // Menu bar tidy.
    {u"module.menubar.state.collapsed", u"접힘"},
    {u"module.menubar.state.expanded", u"펼침"},
    // Quick notes.
    {u"module.quicknotes.filled_pages", u"메모 {count}/7개"},
    // Command palette links.
    {u"module.quicklink.search_for", u"{link}에서 “{query}” 검색"},
    // Workspaces.
    {u"module.workspaces.count.apps.other", u"앱 {count}개"},
    {u"module.workspaces.count.urls.other", u"URL {count}개"},
    {u"module.workspaces.count.files.other", u"파일 {count}개"},
    {u"module.workspaces.count.layouts.other", u"레이아웃 {count}개"},
    {u"Finder", u"폴더에서 보기"},
};

// The subtitle key is absent from kKoTexts, so it has to be looked up in this table. In "13가지" the
// number is fixed text with its counter attached, and it agrees with the 13 module titles that
// kKoTexts holds, from module.tessel.title to module.recorder.title. Change it together with that
// set. The key must stay letter for letter the same as in the Italian and Japanese tables, since a
// misspelled key still compiles and would only show up as a failed lookup.
constexpr TextEntry kKoChannelTexts[] = {
    {u"ui.onboarding.subtitle", u"집중을 위한 13가지 유틸리티를 하나의 차분한 Linux 작업 공간에."},
};

} // namespace

// Gives other source files their access to kKoTexts, which the unnamed namespace hides from them.
// Rows come out in table order and unsorted: ui.settings.shortcut_in_use, for instance, stands
// after the ui.hud row and away from the other settings texts. A caller that wants fast lookups
// has to build its own index. The array is constant, so repeated calls give the same rows.
TextEntries ko() { return kKoTexts; }
// Covers just the row that ko() leaves out, so loading Korean in full takes both calls. The
// sentence is returned as stored and has no slots to fill. A further key that should be kept apart
// from the main texts belongs in kKoChannelTexts, and this function then returns it without being
// edited.
TextEntries koChannel() { return kKoChannelTexts; }

} // namespace qm::QuillmoorLocales
