#include "app/Modules/AltTab/AltTabWindowEnumerator.hpp"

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

AltTabWindowEnumerator::AltTabWindowEnumerator(WindowServer& windows, AltTabApplications& applications)
    : windows_(windows), applications_(applications)
{ }

namespace {

bool isIgnored(const WindowDescription& d, const AltTabApplication& application)
{
    const QSet<QString>& ignored = AltTabWindowEnumerator::ignoredApplicationIDs();
    return ignored.contains(d.wmClass.toLower()) || ignored.contains(d.wmInstance.toLower())
        || (application.id && ignored.contains(application.id->toLower()));
}

} // namespace

AltTabWindowList AltTabWindowEnumerator::listWindows(bool includeMinimized, bool withIcons) const
{
    const QList<WindowSnapshot> snapshots = windows_.snapshots(windows_.clientWindowsFrontToBack());
    const std::optional<std::uint32_t> desktop = windows_.currentDesktop();
    const qint64 ownPid = windows_.ownProcessID();
    QHash<qint64, bool> running; // per listing: a process asked about once
    std::unordered_set<WindowID> listed;
    QList<AltTabWindowEntry::Fields> kept;
    QList<const AltTabApplication*> keptApplications;

    for (const WindowSnapshot& snapshot : snapshots) {
        const WindowDescription& d = snapshot.description;
        // Windows off this desktop count with the minimised ones: out of sight.
        if (!includeMinimized && !d.isOnDesktop(desktop)) {
            continue;
        }
        if (d.id == 0 || listed.contains(d.id)) {
            continue;
        }
        if (d.pid != 0 && d.pid == ownPid) {
            continue;
        }
        if (!d.isTaskbarWindow()) {
            continue;
        }
        if (d.pid > 0) {
            auto it = running.find(d.pid);
            if (it == running.end()) {
                it = running.insert(d.pid, windows_.processStartTime(d.pid).has_value());
            }
            if (!*it) {
                continue;
            }
        }
        const AltTabApplication& application = applications_.resolve(d.wmInstance, d.wmClass);
        if (isIgnored(d, application)) {
            continue;
        }
        if (snapshot.frame.width() < minimumEdge || snapshot.frame.height() < minimumEdge) {
            continue;
        }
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
        fields.appName = application.name.isEmpty() ? fallbackAppName : application.name;
        const QString title = d.title.trimmed();
        fields.windowTitle = title.isEmpty() ? fields.appName : title;
        fields.bounds = snapshot.frame;
        fields.isMinimized = d.minimized;
        kept << std::move(fields);
        keptApplications << &application;
    }

    if (withIcons && !kept.isEmpty()) {
        QList<WindowID> ids;
        ids.reserve(kept.size());
        for (const auto& fields : std::as_const(kept)) {
            ids << fields.windowID;
        }
        const QList<QImage> icons = windows_.icons(ids, iconEdge);
        for (qsizetype i = 0; i < kept.size(); ++i) {
            kept[i].appIcon =
                i < icons.size() && !icons[i].isNull() ? icons[i] : applications_.icon(*keptApplications[i], iconEdge);
        }
    }

    AltTabWindowList entries;
    entries.reserve(kept.size());
    for (auto& fields : kept) {
        entries << std::make_shared<AltTabWindowEntry>(std::move(fields));
    }
    return entries;
}

bool AltTabWindowEnumerator::focusWindow(AltTabWindowEntry& entry) const
{
    // Window managers differ on a window activated on another desktop (some bring it
    // over): go to it, as a pager would.
    const auto d = windows_.describe(entry.windowID());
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
