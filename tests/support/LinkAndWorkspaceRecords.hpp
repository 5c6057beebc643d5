#pragma once

// Quick links, workspace profiles and window layouts as tests need them, and the data
// folder made unwritable, for the tests of both modules.

#include "core/Storage/IsoDate.hpp"
#include "core/Storage/QuickLinkItem.hpp"
#include "core/Storage/WorkspaceProfile.hpp"
#include "support/FileContents.hpp"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <optional>

namespace qm::test {

inline QuickLinkItem makeLink(QString title, QString target, QString category = QStringLiteral("General"),
                              std::optional<QString> hotkey = std::nullopt, bool isTemplate = false,
                              QString iconName = {})
{
    QuickLinkItem item;
    item.id = QUuid::createUuid();
    item.title = std::move(title);
    item.target = std::move(target);
    item.iconName = std::move(iconName);
    item.category = std::move(category);
    item.hotkey = std::move(hotkey);
    item.isSearchTemplate = isTemplate;
    item.updatedAt = IsoDate::nowUtc();
    return item;
}

inline WorkspaceProfile makeProfile(QString name, QStringList apps = {}, QStringList urls = {},
                                    QStringList files = {}, QList<WorkspaceWindowLayout> layouts = {},
                                    std::optional<QString> hotkey = std::nullopt)
{
    WorkspaceProfile p;
    p.id = QUuid::createUuid();
    p.name = std::move(name);
    p.apps = std::move(apps);
    p.urls = std::move(urls);
    p.files = std::move(files);
    p.windowLayouts = std::move(layouts);
    p.hotkey = std::move(hotkey);
    p.updatedAt = IsoDate::nowUtc();
    return p;
}

inline WorkspaceWindowLayout makeLayout(QString app, double x, double y, double w, double h)
{
    WorkspaceWindowLayout l;
    l.appBundleID = std::move(app);
    l.x = x;
    l.y = y;
    l.width = w;
    l.height = h;
    return l;
}

// Saves into `folder` fail from now on (also for root): the folder becomes a file.
inline bool makeUnwritable(const QString& folder)
{
    QDir(folder).removeRecursively();
    QFile blocker(folder);
    return blocker.open(QIODevice::WriteOnly);
}

} // namespace qm::test
