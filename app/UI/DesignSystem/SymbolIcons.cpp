/*
 * Finds an icon for a symbol name by trying a list of theme icon names in order. The table is
 * built on first use and then only read. `symbolIcon` first prepares the theme search paths and
 * fallback theme, once per process, then takes the symbol's own names, adds the neutral ones and
 * returns the first the theme can supply. The order inside each list is therefore the order of
 * preference, and a theme that lacks the first name quietly shows the second.
 */
#include "app/UI/DesignSystem/SymbolIcons.hpp"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <mutex>

namespace qm {

namespace {

using Names = QHash<QString, QStringList>;

// Built inside a function-local static, so the first caller fills it, even with several threads,
// and later callers share the same hash.
const Names& table()
{
    // Symbolic names first (they tint cleanly), then a full-colour name of the same idea.
    static const Names names = [] {
        Names n;
        // Inserting a symbol a second time would replace its earlier list, not extend it, so each
        // symbol needs a single entry with all its candidates. Names are read as Latin-1, so they
        // should stay plain ASCII.
        auto add = [&n](const char* symbol, std::initializer_list<const char*> icons) {
            QStringList list;
            for (const char* icon : icons)
                list << QString::fromLatin1(icon);
            n.insert(QString::fromLatin1(symbol), list);
        };
        // Modules and the shell.
        add("square.grid.2x2", {"view-app-grid-symbolic", "view-grid-symbolic"});
        // The same two icons as for "square.grid.2x2" in the opposite order: the two symbols look
        // different where the theme has both icons, and alike where it has only one.
        add("rectangle.split.3x3", {"view-grid-symbolic", "view-app-grid-symbolic"});
        add("squareshape.split.2x2", {"view-grid-symbolic", "view-app-grid-symbolic"});
        add("command", {"system-search-symbolic", "edit-find-symbolic"});
        add("doc.on.clipboard", {"edit-paste-symbolic", "edit-copy-symbolic"});
        add("text.badge.checkmark", {"insert-text-symbolic", "format-text-plaintext-symbolic"});
        add("camera.viewfinder", {"applets-screenshooter-symbolic", "camera-photo-symbolic"});
        add("tray.and.arrow.down", {"folder-download-symbolic", "folder-symbolic"});
        add("tray", {"mail-unread-symbolic", "folder-symbolic"});
        // Same list as "tray", so a full and an empty tray cannot be told apart by the icon.
        add("tray.full", {"mail-unread-symbolic", "folder-symbolic"});
        add("square.stack.3d.up", {"view-paged-symbolic", "focus-windows-symbolic"});
        // The filled form shares the outline form's list; a view that uses the pair for on and off
        // must show the state some other way, such as by colour.
        add("square.stack.3d.up.fill", {"view-paged-symbolic", "focus-windows-symbolic"});
        add("menubar.rectangle", {"focus-top-bar-symbolic", "view-more-horizontal-symbolic"});
        add("macwindow.on.rectangle", {"focus-windows-symbolic", "window-restore-symbolic"});
        add("macwindow", {"window-new-symbolic", "window-restore-symbolic"});
        add("option", {"input-keyboard-symbolic", "preferences-desktop-keyboard-symbolic"});
        add("cup.and.saucer", {"display-brightness-symbolic", "weather-clear-symbolic"});
        // Filled and outline forms resolve to the same icon here too.
        add("cup.and.saucer.fill", {"display-brightness-symbolic", "weather-clear-symbolic"});
        add("note.text", {"accessories-text-editor-symbolic", "text-x-generic-symbolic"});
        add("eyedropper.halffull", {"color-select-symbolic", "applications-utilities-symbolic"});
        add("eyedropper", {"color-select-symbolic", "applications-utilities-symbolic"});
        add("record.circle", {"media-record-symbolic", "camera-video-symbolic"});
        add("gearshape", {"emblem-system-symbolic", "preferences-system-symbolic"});
        add("sparkles.rectangle.stack", {"view-app-grid-symbolic", "starred-symbolic"});
        add("sparkles", {"starred-symbolic", "emblem-favorite-symbolic"});
        add("hand.raised", {"preferences-system-privacy-symbolic", "security-high-symbolic"});
        // Again one list for both forms.
        add("hand.raised.fill", {"preferences-system-privacy-symbolic", "security-high-symbolic"});
        add("figure.stand", {"preferences-desktop-accessibility-symbolic", "avatar-default-symbolic"});
        add("rectangle.dashed.badge.record", {"screen-shared-symbolic", "media-record-symbolic"});
        add("rectangle.dashed", {"edit-select-all-symbolic", "selection-mode-symbolic"});
        add("rectangle.inset.filled", {"view-fullscreen-symbolic", "video-display-symbolic"});
        add("rectangle", {"video-display-symbolic", "window-maximize-symbolic"});
        add("rectangle.compress.vertical", {"view-restore-symbolic", "zoom-out-symbolic"});
        add("display", {"video-display-symbolic", "preferences-desktop-display-symbolic"});
        add("keyboard", {"input-keyboard-symbolic", "preferences-desktop-keyboard-symbolic"});
        add("globe", {"web-browser-symbolic", "preferences-desktop-locale-symbolic"});
        add("sunrise", {"daytime-sunrise-symbolic", "weather-clear-symbolic"});
        add("externaldrive.badge.timemachine", {"drive-harddisk-symbolic", "document-save-symbolic"});
        add("info.circle", {"help-about-symbolic", "dialog-information-symbolic"});
        add("envelope", {"mail-unread-symbolic", "mail-send-symbolic"});
        add("power", {"system-shutdown-symbolic", "application-exit-symbolic"});
        add("magnifyingglass", {"system-search-symbolic", "edit-find-symbolic"});
        add("link", {"web-browser-symbolic", "insert-link-symbolic"});
        add("function", {"accessories-calculator-symbolic", "applications-science-symbolic"});
        // With a single candidate, a theme without it goes straight to the neutral icon.
        add("calculator", {"accessories-calculator-symbolic"});
        add("dollarsign.arrow.circlepath", {"emblem-synchronizing-symbolic", "view-refresh-symbolic"});
        add("clock", {"preferences-system-time-symbolic", "alarm-symbolic"});
        // The two clock names are swapped against "clock": a theme with only alarm-symbolic shows
        // that icon for both symbols.
        add("timer", {"alarm-symbolic", "preferences-system-time-symbolic"});
        add("return", {"mail-reply-sender-symbolic", "go-jump-symbolic"});
        add("pencil", {"document-edit-symbolic", "accessories-text-editor-symbolic"});
        add("pencil.tip", {"document-edit-symbolic", "applications-graphics-symbolic"});
        add("hand.draw", {"applications-graphics-symbolic", "document-edit-symbolic"});
        add("textformat", {"font-x-generic-symbolic", "format-text-plaintext-symbolic"});
        add("text.insert", {"insert-text-symbolic", "format-text-plaintext-symbolic"});
        add("text.viewfinder", {"edit-find-replace-symbolic", "format-text-plaintext-symbolic"});
        add("paintpalette", {"preferences-color-symbolic", "color-select-symbolic"});
        add("photo", {"image-x-generic-symbolic", "emblem-photos-symbolic"});
        add("photo.on.rectangle", {"insert-image-symbolic", "image-x-generic-symbolic"});
        add("film", {"video-x-generic-symbolic", "emblem-videos-symbolic"});
        add("folder", {"folder-symbolic", "inode-directory-symbolic"});
        add("doc", {"text-x-generic-symbolic", "x-office-document-symbolic"});
        add("doc.text", {"text-x-generic-symbolic", "x-office-document-symbolic"});
        add("doc.richtext", {"x-office-document-symbolic", "format-text-rich-symbolic"});
        add("doc.on.doc", {"edit-copy-symbolic", "edit-paste-symbolic"});
        add("arrow.down.doc", {"document-open-symbolic", "folder-download-symbolic"});
        // The first name is also the neutral icon, so "app" can look the same as an unknown
        // symbol.
        add("app", {"application-x-executable-symbolic", "system-run-symbolic"});
        add("terminal", {"utilities-terminal-symbolic"});
        add("chevron.left.forwardslash.chevron.right",
            {"text-x-generic-symbolic", "applications-engineering-symbolic"});
        add("bookmark", {"user-bookmarks-symbolic", "bookmark-new-symbolic"});
        add("book", {"accessories-dictionary-symbolic", "help-contents-symbolic"});
        add("pin", {"view-pin-symbolic"});
        add("pin.fill", {"view-pin-symbolic"});
        // All three pin symbols lead to one icon, so pinned, unpinned and plain look alike unless
        // the caller marks the difference.
        add("pin.slash", {"view-pin-symbolic"});
        add("trash", {"user-trash-symbolic", "edit-delete-symbolic"});
        add("plus", {"list-add-symbolic", "value-increase-symbolic"});
        add("plus.square.on.square", {"tab-new-symbolic", "list-add-symbolic"});
        add("minus.circle.fill", {"list-remove-symbolic", "value-decrease-symbolic"});
        add("xmark", {"window-close-symbolic", "process-stop-symbolic"});
        add("xmark.circle", {"window-close-symbolic", "edit-clear-symbolic"});
        // Shares its first name with "xmark" and "xmark.circle", so all three look the same in a
        // theme that has window-close-symbolic.
        add("xmark.circle.fill", {"window-close-symbolic", "process-stop-symbolic"});
        add("checkmark.circle", {"emblem-ok-symbolic", "object-select-symbolic"});
        add("checkmark.circle.fill", {"emblem-ok-symbolic", "object-select-symbolic"});
        add("circle", {"radio-symbolic", "checkbox-symbolic"});
        // Unlike the other filled forms above, this one has its own first name, which keeps an
        // empty and a filled circle distinct where the theme has both radio icons.
        add("circle.fill", {"radio-checked-symbolic", "media-record-symbolic"});
        add("exclamationmark.triangle", {"dialog-warning-symbolic", "emblem-important-symbolic"});
        add("lock.shield", {"security-high-symbolic", "channel-secure-symbolic"});
        add("eye", {"view-reveal-symbolic", "document-print-preview-symbolic"});
        add("eye.slash", {"view-conceal-symbolic"});
        add("play.fill", {"media-playback-start-symbolic"});
        add("pause.fill", {"media-playback-pause-symbolic"});
        add("stop.fill", {"media-playback-stop-symbolic"});
        add("stop.circle.fill", {"media-playback-stop-symbolic", "process-stop-symbolic"});
        add("play.rectangle.on.rectangle", {"video-x-generic-symbolic", "media-playback-start-symbolic"});
        add("arrow.clockwise", {"view-refresh-symbolic", "object-rotate-right-symbolic"});
        add("arrow.uturn.backward", {"edit-undo-symbolic"});
        add("arrow.uturn.forward", {"edit-redo-symbolic"});
        add("arrow.up.right", {"mail-forward-symbolic", "go-jump-symbolic"});
        add("arrow.up.right.square", {"send-to-symbolic", "go-jump-symbolic"});
        add("arrow.left.arrow.right", {"media-playlist-repeat-symbolic", "view-dual-symbolic"});
        add("arrow.up.left.and.arrow.down.right", {"view-fullscreen-symbolic", "zoom-fit-best-symbolic"});
        // The two names of the entry above, swapped, so a theme with both icons gives the two
        // symbols different pictures.
        add("square.resize", {"zoom-fit-best-symbolic", "view-fullscreen-symbolic"});
        add("square.and.arrow.down", {"document-save-symbolic", "document-save-as-symbolic"});
        // The go- arrows are preferred and the smaller pan- arrows stand in; the four directions
        // keep the same order so that a set of chevrons matches.
        add("chevron.right", {"go-next-symbolic", "pan-end-symbolic"});
        add("chevron.left", {"go-previous-symbolic", "pan-start-symbolic"});
        add("chevron.up", {"go-up-symbolic", "pan-up-symbolic"});
        add("chevron.down", {"go-down-symbolic", "pan-down-symbolic"});
        // The circled chevrons use the plain chevrons' lists, so the circle itself is not drawn.
        add("chevron.right.circle", {"go-next-symbolic", "pan-end-symbolic"});
        add("chevron.left.circle", {"go-previous-symbolic", "pan-start-symbolic"});
        add("slider.horizontal.3", {"preferences-other-symbolic", "emblem-system-symbolic"});
        add("camera.metering.matrix", {"view-grid-symbolic", "camera-photo-symbolic"});
        add("cursorarrow", {"input-mouse-symbolic", "edit-select-symbolic"});
        add("hand.point.up.left", {"input-mouse-symbolic", "edit-select-symbolic"});
        add("hand.wave", {"face-smile-symbolic", "user-available-symbolic"});
        return n;
    }();
    return names;
}

// Has to run before the first theme lookup, since it sets where icons are searched for. It runs
// once, so later changes to the environment variables are not picked up.
void ensureFallbackTheme()
{
    static std::once_flag once;
    std::call_once(once, [] {
        // Platforms without a desktop theme (offscreen, bare X) search only Qt resources.
        QStringList paths = QIcon::themeSearchPaths();
        // Empty parts are dropped, so "/opt/share::/usr/share" gives two directories and a stray
        // colon does not add an empty path.
        QStringList dataDirs =
            QString::fromLocal8Bit(qgetenv("XDG_DATA_DIRS")).split(QLatin1Char(':'), Qt::SkipEmptyParts);
        // These are the defaults the XDG base directory specification gives for an unset or empty
        // variable.
        if (dataDirs.isEmpty())
            dataDirs = {QStringLiteral("/usr/local/share"), QStringLiteral("/usr/share")};
        const QString dataHome = QString::fromLocal8Bit(qgetenv("XDG_DATA_HOME"));
        // The user's own data directory goes first, so its icons are searched before the system
        // ones among the paths added here.
        dataDirs.prepend(dataHome.isEmpty() ? QDir::homePath() + QStringLiteral("/.local/share") : dataHome);
        for (const QString& dir : std::as_const(dataDirs)) {
            const QString icons = QDir(dir).filePath(QStringLiteral("icons"));
            // Paths Qt already knows keep their earlier place; only new directories that exist are
            // appended.
            if (!paths.contains(icons) && QFileInfo(icons).isDir())
                paths << icons;
        }
        QIcon::setThemeSearchPaths(paths);
        // Desktops without an icon theme of their own (bare window managers) still get icons.
        if (QIcon::fallbackThemeName().isEmpty() || QIcon::fallbackThemeName() == QLatin1String("hicolor"))
            QIcon::setFallbackThemeName(QStringLiteral("Adwaita"));
        // A theme the desktop has chosen is left alone; only an empty name or hicolor, the bare
        // base theme, is replaced.
        if (QIcon::themeName().isEmpty() || QIcon::themeName() == QLatin1String("hicolor"))
            QIcon::setThemeName(QStringLiteral("Adwaita"));
    });
}

} // namespace

// An unknown symbol gives an empty list, because QHash::value returns a default-built one.
QStringList symbolIconNames(const QString& symbolName) { return table().value(symbolName); }

QStringList knownSymbolNames()
{
    QStringList names = table().keys();
    // QHash has no fixed key order, so sorting gives callers the same list on every run.
    names.sort();
    return names;
}

QIcon symbolIcon(const QString& symbolName)
{
    ensureFallbackTheme();
    QStringList names = symbolIconNames(symbolName);
    // Appended to a copy, so the table stays as it was. "pin" is thus tried under three names, and
    // an unknown symbol under two.
    names << neutralSymbolIconName << QStringLiteral("image-missing");
    for (const QString& name : names) {
        // Checked before loading, so the loop can move on to the next name instead of returning an
        // empty icon.
        if (QIcon::hasThemeIcon(name))
            return QIcon::fromTheme(name);
    }
    // Reached only when not even image-missing is in the theme; callers then get a null icon.
    return QIcon();
}

} // namespace qm
