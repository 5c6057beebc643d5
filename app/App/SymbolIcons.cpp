/*
 * Maps symbol names to freedesktop-style theme icon names and picks the first that the current
 * icon theme has. symbolIconNames() gives the candidates in order of preference, and symbolIcon()
 * adds two general fallbacks before it searches. The mapping is fixed, but the search runs anew on
 * each call, so a call after a theme change sees the new theme.
 */
#include "app/App/SymbolIcons.hpp"

#include <QHash>
#include <QStringList>

namespace qm {

namespace {

// Built on the first call and shared read-only from then on. The order within a list matters, as
// the first name the theme has wins; a symbol with no entry falls through to the general icons.
const QHash<QString, QStringList>& table()
{
    static const QHash<QString, QStringList> names = {
        {QStringLiteral("square.grid.2x2"), {QStringLiteral("view-app-grid-symbolic"), QStringLiteral("view-grid-symbolic")}},
        {QStringLiteral("checkmark.circle"), {QStringLiteral("emblem-ok-symbolic"), QStringLiteral("object-select-symbolic")}},
        {QStringLiteral("doc.on.clipboard"), {QStringLiteral("edit-paste-symbolic"), QStringLiteral("edit-copy-symbolic")}},
        {QStringLiteral("exclamationmark.triangle"), {QStringLiteral("dialog-warning-symbolic"), QStringLiteral("dialog-warning")}},
        {QStringLiteral("info.circle"), {QStringLiteral("dialog-information-symbolic"), QStringLiteral("dialog-information")}},
        {QStringLiteral("play.fill"), {QStringLiteral("media-playback-start-symbolic"), QStringLiteral("media-playback-start")}},
        {QStringLiteral("gearshape"), {QStringLiteral("preferences-system-symbolic"), QStringLiteral("emblem-system-symbolic")}},
        {QStringLiteral("command"), {QStringLiteral("system-search-symbolic"), QStringLiteral("edit-find-symbolic")}},
        {QStringLiteral("rectangle.split.3x3"), {QStringLiteral("view-grid-symbolic"), QStringLiteral("view-app-grid-symbolic")}},
        {QStringLiteral("text.badge.checkmark"), {QStringLiteral("insert-text-symbolic"), QStringLiteral("format-text-plaintext-symbolic")}},
        {QStringLiteral("camera.viewfinder"), {QStringLiteral("camera-photo-symbolic"), QStringLiteral("applets-screenshooter-symbolic")}},
        {QStringLiteral("tray.and.arrow.down"), {QStringLiteral("folder-symbolic"), QStringLiteral("user-home-symbolic")}},
        {QStringLiteral("square.stack.3d.up"), {QStringLiteral("view-paged-symbolic"), QStringLiteral("focus-windows-symbolic")}},
        {QStringLiteral("menubar.rectangle"), {QStringLiteral("view-more-horizontal-symbolic"), QStringLiteral("view-more-symbolic")}},
        {QStringLiteral("macwindow.on.rectangle"), {QStringLiteral("focus-windows-symbolic"), QStringLiteral("window-restore-symbolic")}},
        {QStringLiteral("cup.and.saucer"), {QStringLiteral("weather-clear-night-symbolic"), QStringLiteral("night-light-symbolic")}},
        {QStringLiteral("note.text"), {QStringLiteral("accessories-text-editor-symbolic"), QStringLiteral("text-x-generic-symbolic")}},
        {QStringLiteral("eyedropper.halffull"), {QStringLiteral("color-select-symbolic"), QStringLiteral("applications-utilities-symbolic")}},
        {QStringLiteral("record.circle"), {QStringLiteral("media-record-symbolic"), QStringLiteral("camera-video-symbolic")}},
    };
    return names;
}

} // namespace

// The name must match exactly, including case; an unknown one gives an empty list, not an error.
QStringList symbolIconNames(const QString& symbolName)
{
    return table().value(symbolName);
}

QIcon symbolIcon(const QString& symbolName)
{
    // A copy of its own, so the names appended next do not get into the shared table.
    QStringList names = symbolIconNames(symbolName);
    // For "square.grid.2x2" the order is view-app-grid-symbolic, view-grid-symbolic,
    // application-x-executable-symbolic, image-missing; for an unknown symbol only the last two
    // are tried.
    names << QStringLiteral("application-x-executable-symbolic") << QStringLiteral("image-missing");
    for (const QString& name : names) {
        // Asked first because fromTheme() gives a null icon for a name the theme lacks, and
        // returning that would end the search too early.
        if (QIcon::hasThemeIcon(name))
            return QIcon::fromTheme(name);
    }
    // A null icon when the theme has not even the fallbacks, as on a system without an icon theme;
    // callers can test it with isNull().
    return QIcon();
}

} // namespace qm
