// Japanese texts.
#include "core/I18n/QuillmoorLocales.hpp"

namespace qm::QuillmoorLocales {
namespace {

// Japanese has a single plural form, so counted texts carry just an .other row, which serves 1 as
// well as 20: "1 個のアプリ", "20 個のアプリ". The counter word depends on the noun, 個 for apps, files and
// layouts but 件 for URLs, so check it when copying a row. Named slots leave word order free:
// search_for puts {link} before {query}. Adjacent literals join with nothing between them, so the
// space before a closing quote, as in "EWMH ", is part of the text. Guide steps 1 and 2 call the
// divider |, which must match the mark shown in the tray.
constexpr TextEntry kJaTexts[] = {
    {u"app.name", u"Quillmoor"},
    {u"app.tagline", u"Divuz ラグジュアリー Linux 効率化スイート"},
    {u"category.windowAndWorkspace.title", u"ウインドウとワークスペース"},
    {u"category.inputAndHistory.title", u"入力と履歴"},
    {u"category.screenAndCapture.title", u"画面とキャプチャ"},
    {u"category.desktopEfficiency.title", u"デスクトップの効率化"},
    {u"module.tessel.title", u"Tessel グリッド"},
    {u"module.tessel.subtitle", u"ドラッグやホットキーでウインドウを精密なグリッドにスナップ"},
    {u"module.quicklink.title", u"コマンドパレット"},
    {u"module.quicklink.subtitle", u"リンク、アプリ、ファイル、計算、通貨、タイムゾーンの即時ランチャー"},
    {u"module.clipboard.title", u"クリップボード履歴"},
    {u"module.clipboard.subtitle", u"テキスト、画像、ファイル、カラーを検索・ピン留めできる履歴"},
    {u"module.snippets.title", u"テキストスニペット"},
    {u"module.snippets.subtitle", u"短いトリガーを入力して、どこでも動的テンプレートを展開"},
    {u"module.screenshot.title", u"クイックキャプチャ"},
    {u"module.screenshot.subtitle", u"範囲を精密にキャプチャし、すぐに注釈とコピー"},
    {u"module.fileshelf.title", u"ファイルシェルフ"},
    {u"module.fileshelf.subtitle", u"デスクトップ間でファイルをドラッグするための一時的なフローティングドロップゾーン"},
    {u"module.workspaces.title", u"ワークスペース"},
    {u"module.workspaces.subtitle", u"厳選したアプリ、URL、ファイル、レイアウトのグループをワンクリックで起動"},
    {u"module.menubar.title", u"メニューバー整理"},
    {u"module.menubar.subtitle", u"メニューバーのステータスアイコンをすっきりと表示・非表示"},
    {u"module.alttab.title", u"ウインドウスイッチャー"},
    {u"module.alttab.subtitle", u"ライブサムネイル付きのビジュアル Alt-Tab ウインドウスイッチャー"},
    {u"module.keepawake.title", u"スリープ防止"},
    {u"module.keepawake.subtitle", u"必要なときやタイマーでディスプレイとシステムのスリープを防止"},
    {u"module.quicknotes.title", u"クイックノート"},
    {u"module.quicknotes.subtitle", u"色分けされた 7 枚のフローティングメモと、メニューバーの One Thing"},
    {u"module.utilities.title", u"デスクトップユーティリティ"},
    {u"module.utilities.subtitle", u"カラーピッカー、スクリーンルーラー、手軽なシステムヘルパー"},
    {u"module.recorder.title", u"スクリーンレコーダー"},
    {u"module.recorder.subtitle", u"範囲やディスプレイを MP4 または GIF に滑らかに録画"},
    {u"ui.control_center.title", u"コントロールセンター"},
    {u"ui.control_center.active_modules", u"有効なモジュール"},
    {u"ui.control_center.enable_all", u"すべて有効にする"},
    {u"ui.control_center.open_palette", u"コマンドパレットを開く"},
    {u"ui.control_center.settings", u"設定"},
    {u"ui.control_center.quit", u"Quillmoor を終了"},
    {u"ui.command_palette.placeholder", u"コマンド、リンク、クリップボード、計算、通貨、時刻を検索..."},
    {u"ui.command_palette.empty", u"コマンド、計算式、キーワードを入力"},
    {u"ui.command_palette.no_results", u"一致するコマンドはありません"},
    {u"ui.command_palette.hint_enter", u"実行"},
    {u"ui.command_palette.hint_esc", u"閉じる"},
    {u"ui.settings.title", u"設定"},
    {u"ui.settings.general", u"一般"},
    {u"ui.settings.overview", u"概要"},
    {u"ui.settings.shortcut_not_registered", u"{shortcut} は有効ではありません：デスクトップが受け付けませんでした"},
    {u"ui.settings.modules", u"モジュール"},
    {u"ui.settings.shortcuts", u"ショートカット"},
    {u"ui.settings.language", u"言語"},
    {u"ui.settings.launch_at_login", u"ログイン時に起動"},
    {u"ui.settings.grid_size", u"Tessel グリッドのサイズ"},
    {u"ui.onboarding.welcome", u"Quillmoor へようこそ"},
    {u"ui.onboarding.get_started", u"はじめる"},
    {u"ui.onboarding.continue", u"続ける"},
    {u"ui.permissions.title", u"権限"},
    {u"ui.permissions.accessibility", u"ウインドウと入力の制御"},
    {u"ui.permissions.accessibility_desc",
     u"Tessel のウインドウリサイズ、スニペット、グローバルホットキーに必要です（XTest 対応の X11 と EWMH "
     u"対応ウインドウマネージャが必要）"},
    {u"ui.permissions.screen_recording", u"画面収録"},
    {u"ui.permissions.screen_recording_desc",
     u"クイックキャプチャ、スクリーンレコーダー、ウインドウサムネイルに必要です"},
    {u"ui.permissions.grant", u"必要条件を表示"},
    {u"ui.permissions.granted", u"許可済み"},
    {u"ui.backup.title", u"ポータブルバックアップ"},
    {u"ui.backup.export", u"バックアップを書き出す (.quillmoor-backup.json)"},
    {u"ui.backup.import", u"バックアップを読み込む"},
    {u"ui.backup.export_success", u"バックアップを保存しました"},
    {u"ui.backup.import_success", u"バックアップを復元しました"},
    {u"ui.hud.copied_to_clipboard", u"クリップボードにコピーしました"},
    {u"ui.clipboard.pinned_fill_limit",
     u"ピン留めした項目が履歴の上限に達しています。"
     u"上限を上げるか項目のピン留めを外すまで、新しいコピーは保存されません。"},
    {u"ui.settings.shortcut_in_use", u"{shortcut} は有効ではありません：{module} が使用しています"},
    {u"ui.settings.shortcut_refused_advice",
     u"別のプログラム（多くはウィンドウマネージャー）が使っています。そちらで解除し（主なものの手順は README "
     u"にあります）、モジュールをいったんオフにしてからオンに戻すか、別のショートカットを記録してください。"},
    {u"ui.hotkey.conflict_toast", u"{module} のショートカットが競合しています：{shortcut}"},
    {u"ui.hotkey.conflicts_toast", u"ショートカットの競合：{list}"},
    {u"ui.permissions.available", u"{permission} はこのデスクトップで利用できます。"},
    {u"ui.permissions.problem.wayland",
     u"これは Wayland セッションです。Quillmoor が他のアプリのウィンドウ、キー、画面を扱うには X11 "
     u"セッションが必要です。ログイン時に X11 (Xorg) セッションを選んでください。"},
    {u"ui.permissions.problem.no_display", u"X11 ディスプレイがありません。Quillmoor には X11 セッションが必要です。"},
    {u"ui.permissions.problem.xwayland",
     u"Quillmoor は Wayland セッション内の XWayland で動作しているため、ネイティブの Wayland "
     u"アプリや画面全体を扱えません。ログイン時に X11 (Xorg) セッションを選んでください。"},
    {u"ui.permissions.problem.no_xtest",
     u"X サーバーに XTEST 拡張がありません。Quillmoor が代わりに貼り付けや入力を行うために必要です。"},
    {u"ui.permissions.problem.no_window_manager",
     u"EWMH "
     u"対応のウィンドウマネージャーが動作していないため、他のアプリのウィンドウを一覧・移動・アクティブ化できません。"},
    {u"ui.permissions.problem.screen_unreadable", u"X サーバーが Quillmoor による画面の読み取りを許可していません。"},
    // Shell: settings, backup, launch at login, links.
    {u"ui.settings.importing_backup", u"バックアップを読み込んでいます…"},
    {u"ui.settings.change_kept_until_quit", u"{problem} この変更は Quillmoor を終了するまで有効です。"},
    {u"ui.settings.autostart_not_created", u"自動起動の項目を作成できませんでした。"},
    {u"ui.settings.autostart_not_removed", u"自動起動の項目を削除できませんでした。"},
    {u"ui.settings.link_not_opened", u"{link} を開けませんでした：{reason}"},
    // Shell: clipboard history database.
    {u"ui.clipboard_history.off", u"クリップボード履歴はオフです：データベースを開けません"},
    // Shell: window titles.
    {u"ui.control_center.window_title", u"Quillmoor コントロールセンター"},
    {u"ui.capture.window_title", u"Quillmoor キャプチャ"},
    // Shell: shortcut recorder.
    {u"ui.hotkey_recorder.prompt", u"ショートカットを押してください…"},
    {u"ui.hotkey_recorder.accessible_name", u"ショートカット {shortcut}"},
    // Shell: region and window selector.
    {u"ui.capture.region_hint", u"ドラッグして範囲を選択 · Esc でキャンセル"},
    {u"ui.capture.too_small", u"もっと大きな範囲をドラッグするか（8×8 pt 以上）、Esc でキャンセル"},
    {u"ui.capture.hover_window", u"ウインドウにポインタを合わせてください"},
    {u"ui.capture.window_hint", u"{window} · クリックでキャプチャ · Esc でキャンセル"},
    {u"ui.capture.dimensions", u"{width} × {height} px"},
    {u"ui.capture.mode_region", u"範囲"},
    {u"ui.capture.mode_window", u"ウインドウ（Tab）"},
    // Shell: text fields at their limit.
    {u"ui.text_limit.cut.other", u"ここには {limit} 文字までしか入りません。残りは省きました。"},
    // Menu bar tidy.
    {u"module.menubar.state.collapsed", u"折りたたみ中"},
    {u"module.menubar.state.expanded", u"展開中"},
    // Quick notes.
    {u"module.quicknotes.filled_pages", u"{count}/7 件のメモ"},
    // Command palette links.
    {u"module.quicklink.search_for", u"{link} で「{query}」を検索"},
    // Workspaces.
    {u"module.workspaces.count.apps.other", u"{count} 個のアプリ"},
    {u"module.workspaces.count.urls.other", u"{count} 件の URL"},
    {u"module.workspaces.count.files.other", u"{count} 個のファイル"},
    {u"module.workspaces.count.layouts.other", u"{count} 個のレイアウト"},
    // Menu bar tidy: tray icons, menu and palette.
    {u"module.menubar.toggle_tooltip", u"Quillmoor メニューバー整理（クリックで切り替え、右クリックでオプション）"},
    {u"module.menubar.separator_tooltip",
     u"Quillmoor メニューバー区切り — 折りたたむと、この線より向こう側（シェブロンと反対側）のアイコンが隠れます"},
    {u"module.menubar.menu.settings", u"メニューバー整理の設定…"},
    {u"module.menubar.action.expand", u"隠したアイコンを展開"},
    {u"module.menubar.action.collapse", u"アイコンを折りたたむ"},
    {u"module.menubar.palette.expand", u"{module}：隠したアイコンを展開"},
    {u"module.menubar.palette.collapse", u"{module}：アイコンを折りたたむ"},
    {u"module.menubar.palette.expand_subtitle", u"隠したトレイアイコンを表示"},
    {u"module.menubar.palette.collapse_subtitle", u"区切りの向こう側のトレイアイコンを隠す"},
    {u"module.menubar.not_hidden", u"トレイアイコンを隠せませんでした：{reason}"},
    {u"module.menubar.chevron_left_tray", u"シェブロンがシステムトレイにないため、隠したアイコンを再び表示しました"},
    // Menu bar tidy: settings page.
    {u"module.menubar.auto_collapse.title", u"自動折りたたみタイマー"},
    {u"module.menubar.auto_collapse.detail", u"しばらく操作がなければ、表示したアイコンを自動で隠します。"},
    {u"module.menubar.auto_collapse.off", u"オフ"},
    {u"module.menubar.auto_collapse.seconds", u"{count} 秒"},
    {u"module.menubar.start_collapsed.title", u"起動時に折りたたむ"},
    {u"module.menubar.start_collapsed.detail", u"Quillmoor の起動時、区切りの向こう側のアイコンを隠したままにします。"},
    {u"module.menubar.guide.title", u"アイコンの整理方法"},
    {u"module.menubar.unsupported",
     u"このデスクトップのトレイはアイコンの位置を知らせない（StatusNotifierItem "
     u"トレイ）ため、アイコンを隠せません。折りたたんでもシェブロンの向きが変わるだけです。"},
    {u"module.menubar.status.collapsed", u"隠したアイコンは折りたたみ中"},
    {u"module.menubar.status.visible", u"すべてのトレイアイコンを表示中"},
    {u"module.menubar.status.hint", u"システムトレイのシェブロンをクリックするか、{shortcut} を押して切り替えます。"},
    {u"module.menubar.button.expand", u"展開"},
    {u"module.menubar.button.collapse", u"折りたたむ"},
    {u"module.menubar.guide.step1", u"1. トレイを展開して、縦の | 区切りが見えるようにします。"},
    {u"module.menubar.guide.step2",
     u"2. | を挟んでシェブロンと反対側のアイコンが隠れます。アイコンの並び順はパネルが決めます。"},
    {u"module.menubar.guide.step3",
     u"3. シェブロンをクリックするか {shortcut} を押すと、それらのアイコンが折りたたまれて見えなくなります。"},
    {u"ui.storage.set_aside", u"{file} を使用できなかったため、{copy} として保管しました"},
    {u"ui.startup.no_x11_display", u"Quillmoor には X11 ディスプレイが必要です: DISPLAY が設定されていません。"},
    {u"ui.startup.x11_display_unreachable", u"Quillmoor には X11 ディスプレイが必要ですが、{display} を開けません。"},
    {u"ui.startup.platform_not_x11",
     u"Quillmoor には X11 ディスプレイが必要です。プラットフォーム {platform} は X11 ではありません。"},
    // Data files that could not be used.
    {u"ui.storage.not_a_file", u"{file} はファイルではないため、既定値を使用しています"},
    {u"ui.storage.unreadable", u"{file} を読み込めないため、既定値を使用しています"},
    {u"ui.storage.folder_not_writable", u"Quillmoor のデータフォルダに書き込めません：変更は保存されません"},
    {u"Finder", u"フォルダに表示"},
};

// This subtitle is kept out of kJaTexts, so a search through the main table alone will miss it.
// The 13 is part of the text, not a slot, and equals the number of module names that kJaTexts
// translates, from module.tessel.title to module.recorder.title. The other module.menubar titles,
// such as module.menubar.guide.title, label parts of one settings page and do not count towards
// it. If the set of modules changes, edit the number here by hand, since nothing at compile time
// ties it to the table.
constexpr TextEntry kJaChannelTexts[] = {
    {u"ui.onboarding.subtitle", u"13 の厳選ユーティリティを、ひとつの落ち着いた Linux ワークスペースに。"},
};

} // namespace

// The function takes no language argument: calling it is what selects Japanese. It does no lookup
// and fills no slots, so callers receive raw texts in which {shortcut} or {count} still has to be
// replaced. The array bound comes from the initializer, so a new row in kJaTexts needs no change
// here. Because the table is constexpr, its rows exist before any dynamic initialization runs, and
// a static object in another source file can already read them while it is being constructed.
TextEntries ja() { return kJaTexts; }
// Returns the single subtitle row through the same array conversion as ja(), so both results have
// one type and the same code can walk either of them. Keep the table an array even while it has
// one row: a lone TextEntry object would need a different conversion to TextEntries. The row lives
// as long as the program, which matters if the result refers to it and is stored.
TextEntries jaChannel() { return kJaChannelTexts; }

} // namespace qm::QuillmoorLocales
