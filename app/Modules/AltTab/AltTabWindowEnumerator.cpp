/*
 * Turns the window server's stack into switcher entries and sends requests for an entry back by
 * window id. A listing runs from candidates, which drops repeats, to describe, which fetches the
 * snapshots in one call and makes entries of those that pass its tests, keeping the order given.
 * The entries start without icon images, which readIcons fills in later. Focusing and minimising
 * also update the entry's minimised flag, which its views follow.
 */
#include "app/Modules/AltTab/AltTabWindowEnumerator.hpp"

#include "core/I18n/LocalizationManager.hpp"

#include "app/Modules/AltTab/AltTabApplications.hpp"
#include "platform/WindowServer.hpp"

#include <QHash>
#include <unordered_set>

namespace qm {

const QSet<QString>& AltTabWindowEnumerator::ignoredApplicationIDs()
{
    static const QSet<QString> ids = {
        QStringLiteral("conky"),   QStringLiteral("plank"),       QStringLiteral("tint2"),
        QStringLiteral("polybar"), QStringLiteral("xfce4-panel"), QStringLiteral("xfdesktop"),
        QStringLiteral("lxpanel"),
    };
    return ids;
}

AltTabWindowEnumerator::AltTabWindowEnumerator(WindowServer& windows, AltTabApplications& applications,
                                               const LocalizationManager& texts)
    : windows_(windows), applications_(applications), texts_(texts)
{ }

namespace {

bool isIgnored(const WindowDescription& d, const AltTabApplication& application)
{
    // The set is written in lower case and each name is lowered before the lookup, so an id added
    // with a capital letter would never match.
    const QSet<QString>& ignored = AltTabWindowEnumerator::ignoredApplicationIDs();
    return ignored.contains(d.wmClass.toLower()) || ignored.contains(d.wmInstance.toLower())
        || (application.id && ignored.contains(application.id->toLower()));
}

} // namespace

QList<WindowID> AltTabWindowEnumerator::candidates() const
{
    // A confused window manager may stack a window twice.
    QList<WindowID> unique;
    std::unordered_set<WindowID> seen;
    for (const WindowID id : windows_.clientWindowsFrontToBack()) {
        // insert().second is false for an id already seen, so a repeated window keeps its
        // frontmost place: 5, 7, 5, 0 gives 5, 7.
        if (id != 0 && seen.insert(id).second) {
            unique << id;
        }
    }
    return unique;
}

AltTabWindowList AltTabWindowEnumerator::describe(const QList<WindowID>& windows, bool includeMinimized) const
{
    const QList<WindowSnapshot> snapshots = windows_.snapshots(windows);
    const std::optional<std::uint32_t> desktop = windows_.currentDesktop();
    const qint64 ownPid = windows_.ownProcessID();
    QHash<qint64, bool> running; // a process asked about once
    std::unordered_set<WindowID> listed;
    AltTabWindowList entries;
    entries.reserve(snapshots.size());

    for (const WindowSnapshot& snapshot : snapshots) {
        const WindowDescription& d = snapshot.description;
        // Windows off this desktop count with the minimised ones: out of sight.
        if (!includeMinimized && !d.isOnDesktop(desktop)) {
            continue;
        }
        // An id enters listed only after its window has passed the tests below, so this drops
        // repeats of windows already kept.
        if (d.id == 0 || listed.contains(d.id)) {
            continue;
        }
        if (d.pid != 0 && d.pid == ownPid) {
            continue;
        }
        if (!d.isTaskbarWindow()) {
            continue;
        }
        // Windows may share a process, so the answer is kept per pid and asked for once. A window
        // that gives no pid skips this test and can still be listed.
        if (d.pid > 0) {
            auto it = running.find(d.pid);
            if (it == running.end()) {
                it = running.insert(d.pid, windows_.processStartTime(d.pid).has_value());
            }
            if (!*it) {
                continue;
            }
        }
        const AltTabApplication application = applications_.resolve(d.wmInstance, d.wmClass);
        if (isIgnored(d, application)) {
            continue;
        }
        // One short edge is enough to drop a window: 60 by 60 stays, 300 by 59 does not.
        if (snapshot.frame.width() < minimumEdge || snapshot.frame.height() < minimumEdge) {
            continue;
        }
        // The limit itself counts as hidden, so 0.05 is dropped; a window that states no opacity
        // is kept.
        if (d.opacity && *d.opacity <= maximumHiddenOpacity) {
            continue;
        }
        if (!includeMinimized && d.minimized) {
            continue;
        }
        listed.insert(d.id);
        AltTabWindowEntry::Fields fields;
        fields.windowID = d.id;
        fields.ownerPID = d.pid;
        fields.bundleID = application.id;
        fields.appName =
            application.name.isEmpty() ? texts_.string(QStringLiteral("module.alttab.fallback_app")) : application.name;
        // A title of spaces alone trims to nothing and falls back to appName, which must therefore
        // be set first.
        const QString title = d.title.trimmed();
        fields.windowTitle = title.isEmpty() ? fields.appName : title;
        fields.bounds = snapshot.frame;
        fields.iconName = application.iconName;
        fields.isMinimized = d.minimized;
        entries << std::make_shared<AltTabWindowEntry>(std::move(fields));
    }
    return entries;
}

AltTabWindowList AltTabWindowEnumerator::listWindows(bool includeMinimized) const
{
    return describe(candidates(), includeMinimized);
}

void AltTabWindowEnumerator::readIcons(const AltTabWindowList& entries) const
{
    AltTabWindowList unread;
    QList<WindowID> ids;
    for (const auto& entry : entries) {
        if (entry && !entry->isIconRead()) {
            unread << entry;
            ids << entry->windowID();
        }
    }
    if (unread.isEmpty()) {
        return;
    }
    const QList<QImage> icons = windows_.icons(ids, iconEdge);
    for (qsizetype i = 0; i < unread.size(); ++i) {
        // ids and unread were filled together, so i means the same window in both. Past the end of
        // icons, value(i) gives a null image, which leads to the application's icon as well.
        const QImage own = icons.value(i);
        unread[i]->setAppIcon(own.isNull() ? applications_.icon(unread[i]->iconName(), iconEdge) : own);
    }
}

bool AltTabWindowEnumerator::focusWindow(AltTabWindowEntry& entry) const
{
    // Window managers differ on a window activated on another desktop (some bring it
    // over): go to it, as a pager would.
    const auto d = windows_.describe(entry.windowID());
    // A window that cannot be described, or names no desktop, skips the switch; activation is
    // still tried.
    if (d && d->desktop && !d->isOnDesktop(windows_.currentDesktop())) {
        (void)windows_.switchToDesktop(*d->desktop);
    }
    if (entry.isMinimized()) {
        // A map request takes an iconic window out of that state (ICCCM); activating it
        // alone is not un-minimising everywhere.
        (void)windows_.restoreMinimized(entry.windowID());
        entry.setMinimized(false);
    }
    return windows_.activate(entry.windowID());
}

bool AltTabWindowEnumerator::closeWindow(const AltTabWindowEntry& entry) const
{
    return windows_.close(entry.windowID());
}

bool AltTabWindowEnumerator::minimizeWindow(AltTabWindowEntry& entry) const
{
    // A refused request leaves the flag as it was, so no signal reaches the views.
    if (!windows_.minimize(entry.windowID())) {
        return false;
    }
    entry.setMinimized(true);
    return true;
}

bool AltTabWindowEnumerator::exists(const AltTabWindowEntry& entry) const
{
    return windows_.describe(entry.windowID()).has_value();
}

} // namespace qm
